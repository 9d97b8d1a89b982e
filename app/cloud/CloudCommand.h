// `runes cloud serve|account create|login|logout`: the cloud save server and a data folder's sign-in to it.
// A passphrase is read from standard input, never from an argument; a token is kept only in the data folder.
#pragma once

#include <string>
#include <vector>

#include "app/Command.h"

namespace app {

int RunCloudServe(const std::vector<std::string>& args, CommandIO& io);
int RunCloudAccount(const std::vector<std::string>& args, CommandIO& io);
int RunCloudLogin(const std::vector<std::string>& args, CommandIO& io);
int RunCloudLogout(const std::vector<std::string>& args, CommandIO& io);

}  // namespace app
