// One request to a cloud server and its answer, as the remotes of the desktop and of the page carry them: the
// shared code says what to ask and reads the answer; only the carrying differs (a worker thread, the browser).
#pragma once

#include <string>

namespace svc {

struct CloudRequest {
    std::string method;  // GET, POST, DELETE
    std::string path;    // from the server's root: /v1/save
    std::string body;    // JSON, or empty
};

struct CloudReply {
    int status = 0;       // 0: no answer came
    std::string body;     // the answer's body
    std::string failure;  // why no answer came, when status is 0
};

}  // namespace svc
