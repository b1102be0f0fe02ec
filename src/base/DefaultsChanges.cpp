#include "base/DefaultsChanges.h"

DefaultsChanges& DefaultsChanges::shared()
{
    static DefaultsChanges* changes = new DefaultsChanges;
    return *changes;
}
