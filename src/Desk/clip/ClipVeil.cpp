#include "Desk/clip/ClipVeil.h"

ClipVeil& ClipVeil::shared()
{
    static ClipVeil veil;
    return veil;
}
