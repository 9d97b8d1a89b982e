// Turns one content folder's JSON files into the records of a ContentDatabase, file by file in the order later
// files depend on (pictures and sounds before what shows or plays them). Every problem names its file and entry.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/ContentEntry.h"

class ContentLoader {
public:
    // With `texts`, the files are read from those texts by name instead of from the folder.
    explicit ContentLoader(ContentDatabase& db, const std::map<std::string, std::string>* texts = nullptr)
        : db_(db), texts_(texts) {}

    // Reads every file of `folder` into the database, which the caller has cleared.
    void Run(const std::string& folder);

    ContentDatabase& db() { return db_; }
    const std::string& folder() const { return folder_; }
    void Problem(const std::string& file, const std::string& entry, const std::string& rule);
    // The file's top-level object, or nothing (the problem recorded) when it is missing or not JSON.
    std::optional<eng::Json> ReadFile(const char* file, bool required = true);
    bool FileExists(const std::string& file) const;
    ContentEntry Entry(const char* file, std::string label, const eng::Json& object);
    ContentEntry Entry(const char* file, std::string label, eng::Json&& object) = delete;  // read in place
    // The entries of one array of a file: each must be an object; its label is its `nameKey` value, quoted.
    template <class Fn>
    void ForEach(const char* file, const eng::Json& root, const char* listKey, const char* nameKey, Fn fn);

    // One action definition of spells.json or potions.json: its name and a kind word of `kinds`.
    static ActionDefinition ReadAction(ContentEntry& e, const std::vector<std::string>& kinds, const char* what);
    // A file's optional "lists": each a name and the records its `key` names, found by `find`.
    template <class List, class Records, class Find>
    void ReadLists(const char* file, const eng::Json& root, const char* key, const char* kind, Records List::*records,
                   Find find, std::vector<List>& lists);

    // The stores behind the database's picture and sound lookups: records keep pointers into them.
    void AddPicture(PictureRecipe recipe);
    void AddSound(SoundRecipe sound, float seconds);

private:
    void LoadTutorials();
    std::string WriteRunes(const std::string& line, const std::string& where, ContentEntry& entry) const;
    void LoadSettings();
    std::optional<std::string> ReadText(const char* file, std::string* why) const;

    ContentDatabase& db_;
    const std::map<std::string, std::string>* texts_;
    std::string folder_;
};

template <class List, class Records, class Find>
void ContentLoader::ReadLists(const char* file, const eng::Json& root, const char* key, const char* kind,
                              Records List::*records, Find find, std::vector<List>& lists) {
    if (!root.contains("lists")) return;
    ForEach(file, root, "lists", "name", [&](ContentEntry& e) {
        List list;
        list.name = e.RequiredText("name");
        list.*records = e.References(key, kind, find);
        lists.push_back(std::move(list));
    });
}

template <class Fn>
void ContentLoader::ForEach(const char* file, const eng::Json& root, const char* listKey, const char* nameKey, Fn fn) {
    auto it = root.find(listKey);
    if (it == root.end()) {
        Problem(file, "(file)", ContentEntry::Quoted(listKey) + " is required");
        return;
    }
    if (!it->is_array()) {
        Problem(file, "(file)", ContentEntry::Quoted(listKey) + " must be an array");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const eng::Json& object = (*it)[i];
        std::string label = std::string(listKey) + "[" + std::to_string(i) + "]";
        if (!object.is_object()) {
            Problem(file, label, "must be an object");
            continue;
        }
        auto name = object.find(nameKey);
        if (name != object.end() && name->is_string()) label = ContentEntry::Quoted(name->get<std::string>());
        ContentEntry entry = Entry(file, label, object);
        fn(entry);
        entry.Finish();
    }
}
