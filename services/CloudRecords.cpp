/*
 * Turns variable kinds into the names stored in rows and back, the reverse lookup using the
 * forward one so the two agree.
 */
#include "services/CloudRecords.h"

namespace svc {

const char* CloudTypeName(CloudType type) {
    switch (type) {
        case CloudType::Text:
            return "text";
        case CloudType::Int:
            return "int";
        case CloudType::Bool:
            return "bool";
        case CloudType::Float:
            return "float";
        case CloudType::Currency:
            return "currency";
    }
    return "text";
}

std::optional<CloudType> CloudTypeFromName(const std::string& name) {
    for (CloudType t : {CloudType::Text, CloudType::Int, CloudType::Bool, CloudType::Float, CloudType::Currency})
        if (name == CloudTypeName(t)) return t;
    // An unknown name gives no type, unlike the "text" fallback above.
    return std::nullopt;
}

}  // namespace svc
