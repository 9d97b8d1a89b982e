// The cloud save's rows as JSON, as the cloud server and its clients send them: one form for both sides.
// Reading never trusts the text: a row of the wrong shape makes the whole body unreadable, with the reason.
#pragma once

#include <optional>
#include <string>

#include "engine/Json.h"
#include "services/CloudRecords.h"

namespace svc {

class CloudWire {
public:
    static eng::Json RowToJson(const StoredVariable& row);
    static std::optional<StoredVariable> RowFromJson(const eng::Json& j, std::string* why);
    // {"variables": [...], "counters": [...], "bases": [...]}; bases only when there are some.
    static eng::Json ToJson(const CloudPush& push);
    static std::optional<CloudPush> FromJson(const eng::Json& j, std::string* why);
    static std::string Dump(const CloudPush& push) { return eng::JsonDump(ToJson(push)); }
    static std::string Dump(const CloudSnapshot& rows) { return Dump(CloudPush{rows, {}}); }
    static std::optional<CloudPush> Parse(const std::string& text, std::string* why);
};

}  // namespace svc
