#include "cards/Noir.h"

namespace Noir {

Font::Weight weight(Font::Weight weight)
{
    using W = Font::Weight;
    switch (weight) {
    case W::ultraLight:
    case W::thin:
    case W::light:
        return W::regular;
    case W::bold:
    case W::heavy:
    case W::black:
        return W::semibold;
    case W::regular:
    case W::medium:
    case W::semibold:
        return weight;
    }
    return weight;
}

} // namespace Noir
