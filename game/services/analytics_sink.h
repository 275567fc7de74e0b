#pragma once
// The analytics service the game logs to. The built-in sink appends JSON
// lines to a file; a real service plugs in behind the same calls.
#include <nlohmann/json.hpp>
#include <string>

namespace ember {

class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;

    virtual void setCollectionEnabled(bool enabled) = 0;
    virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void setMinimumSessionDuration(double seconds) = 0;
    virtual void setSessionTimeout(double seconds) = 0;
    virtual void logEvent(const std::string& name,
                          const nlohmann::json& params = nlohmann::json::object()) = 0;
};

// Standard names the analytics services share.
namespace AnalyticsNames {
inline constexpr const char* signUpMethod = "sign_up_method";
inline constexpr const char* login = "login";
}  // namespace AnalyticsNames

}  // namespace ember
