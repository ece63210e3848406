// The hi-score server client: downloads the server's table into the online
// table file, submits a committed result, and tests whether the server can
// be reached at all. Every request is an HTTP/1.0 GET to port 80 of the
// Server host and blocks the main loop until it returns; the engine bounds
// how long that can be.
#include "engine/engine.h"
#include "game/game.h"

namespace {

constexpr EngineInt kServerPort = 80;

EngineString documents_file(const char* name) {
    return eng_string_concat_string_text(platform_profile().documents_folder, name);
}

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Percent-encoding of a query value: letters, digits and "-._~" pass, every
// other byte becomes "%" and two upper-case hex digits, so no name or number
// text can add a parameter ("&"), end the address ("#"), or change the path.
EngineString query_value(const EngineString& text) {
    static const char hex[] = "0123456789ABCDEF";
    EngineString out;
    for (unsigned char c : text) {
        if (is_unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

// What the caller then reads as the online table: the reply, or an empty file
// when the download failed.
void fetch_online_hiscores() {
    eng_http_get_to_file(g.settings_sets.at(1).server, "/hiscore/default.asp?get=1", kServerPort,
                         documents_file("/tovalen_hiscores_online.ini"));
}

// The notice goes into the frame being drawn, which is shown only once the
// request has returned; nothing reads the reply file.
void submit_online_score() {
    eng_select_font(2);
    draw_shadowed_text("SUBMITTING...", 40, 140);
    const GameState& gs = game_state();
    EngineString path = eng_string_from_text("/hiscore/default.asp?");
    path = eng_string_concat_string_text(path, "add=1");
    path = eng_string_concat(eng_string_concat_string_text(path, "&score="),
                             query_value(eng_string_from_number(gs.score)));
    path = eng_string_concat(eng_string_concat_string_text(path, "&name="), query_value(gs.player_name));
    path = eng_string_concat(eng_string_concat_string_text(path, "&level="),
                             query_value(eng_string_from_number(gs.level)));
    eng_http_get_to_file(g.settings_sets.at(1).server, path, kServerPort,
                         documents_file("/tovalen_hiscores_upload.ini"));
}

// 1 when the Server host accepts a TCP connection on port 80. The connection
// is closed at once: the test only asks whether the server is there.
double is_server_reachable() {
    eng_net_start();
    const EngineInt s = eng_tcp_connect(g.settings_sets.at(1).server, kServerPort);
    if (s < 0) return 0;  // no socket: unreachable, or no usable host name
    eng_socket_close(s);
    return 1;
}
