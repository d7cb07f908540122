// The one communication port of the Environment. Constructed closed; the link kinds and
// their exchanges come with the communication layer.
#pragma once

namespace Tovra {

class CommPort {};

}  // namespace Tovra
