#include "base/Env.h"

namespace Env {

bool isSet(const char* name)
{
    return qEnvironmentVariableIsSet(name);
}

std::optional<QString> value(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

bool equals(const char* name, const QString& expected)
{
    const auto v = value(name);
    return v && *v == expected;
}

} // namespace Env
