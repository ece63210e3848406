// The hi-score server client.
#include "engine/engine.h"
#include "game/game.h"

// 1 when the Server host accepts a TCP connection on port 80. The connection
// is closed at once: the test only asks whether the server is there.
double is_server_reachable() {
    eng_net_start();
    EngineInt s = eng_tcp_connect(active_settings().server, 80);
    if (s != -1) eng_socket_close(s);
    return s != -1 ? 1 : 0;
}
