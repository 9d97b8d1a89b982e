#include "engine/Json.h"

#include <map>
#include <utility>
#include <vector>

namespace eng {

namespace {

// Builds the ordered value straight from the parser's events. The library's own builder finds each new key by a
// walk over the keys already in its object, which makes one object of n keys cost n² steps; here an object past
// a few keys gets an index (a tree, so no crafted set of keys can make it slow), and the parse stops at the depth
// bound instead of growing the value further.
class BoundedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() {
        Place(Json(nullptr));
        return true;
    }
    bool boolean(bool value) {
        Place(Json(value));
        return true;
    }
    bool number_integer(number_integer_t value) {
        Place(Json(value));
        return true;
    }
    bool number_unsigned(number_unsigned_t value) {
        Place(Json(value));
        return true;
    }
    bool number_float(number_float_t value, const string_t&) {
        Place(Json(value));
        return true;
    }
    bool string(string_t& value) {
        Place(Json(std::move(value)));
        return true;
    }
    bool binary(binary_t& value) {
        Place(Json::binary(std::move(value)));
        return true;
    }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool key(string_t& name) {
        key_ = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = e.what();
        return false;
    }

    Json& root() { return root_; }
    const std::string& error() const { return error_; }

private:
    // Below this many keys a walk over them is cheaper than the index.
    static constexpr size_t kIndexFrom = 8;

    struct Container {
        Json* value;
        std::map<std::string, size_t, std::less<>> index;  // key -> place, once the object has kIndexFrom keys
    };

    bool Open(Json&& empty) {
        if (open_.size() >= static_cast<size_t>(kJsonMaxDepth)) {
            error_ = "lists and objects are nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
            return false;
        }
        open_.push_back({&Place(std::move(empty)), {}});
        return true;
    }

    bool Close() {
        open_.pop_back();
        return true;
    }

    // Puts the value where the innermost open container wants it; only that container grows while it is open,
    // so the addresses of the containers around it stay valid.
    Json& Place(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return root_;
        }
        Container& c = open_.back();
        if (c.value->is_array()) {
            Json::array_t& array = c.value->get_ref<Json::array_t&>();
            array.push_back(std::move(value));
            return array.back();
        }
        Json::object_t& object = c.value->get_ref<Json::object_t&>();
        auto& entries = static_cast<Json::object_t::Container&>(object);
        if (c.index.empty() && entries.size() >= kIndexFrom)
            for (size_t i = 0; i < entries.size(); ++i) c.index.emplace(entries[i].first, i);
        if (c.index.empty()) {
            for (auto& entry : entries)
                if (entry.first == key_) return entry.second = std::move(value);
        } else if (auto [it, added] = c.index.try_emplace(key_, entries.size()); !added) {
            return entries[it->second].second = std::move(value);
        }
        entries.emplace_back(std::move(key_), std::move(value));
        return entries.back().second;
    }

    Json root_;
    std::vector<Container> open_;
    std::string key_;
    std::string error_;
};

}  // namespace

std::string JsonDump(const Json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<Json> JsonParse(const std::string& text, std::string* error) {
    try {
        BoundedBuilder builder;
        if (Json::sax_parse(text, &builder)) return std::move(builder.root());
        if (error) *error = builder.error();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

}  // namespace eng
