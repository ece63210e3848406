// The hi-score server client.
#include "engine/engine.h"
#include "game/game.h"

// 1 when the Server host accepts a TCP connection on port 80. The connection
// is closed at once: the test only asks whether the server is there.
double is_server_reachable() {
    eng_net_start();
    const EngineInt s = eng_tcp_connect(active_settings().server, 80);
    if (s < 0) return 0;  // no socket: unreachable, or no usable host name
    eng_socket_close(s);
    return 1;
}
