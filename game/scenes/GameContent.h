// The content every frontend plays with: the catalogue read from its folder, its spells and potions already
// holding their action records. Frontends take their content from here, never from the catalogue alone.
#pragma once

#include <string>

class ContentDatabase;

class GameContent {
public:
    // The game's own content folder, read and bound once for the process.
    static ContentDatabase& Game();
    // A content folder named on the command line, read into `content` and bound; false when it has problems
    // (they are then the content's), with whatever did read bound all the same.
    static bool Load(ContentDatabase& content, const std::string& folder);
};
