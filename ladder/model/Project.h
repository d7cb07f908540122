// The project document. Empty so far: the Environment already keeps its list of projects,
// whose last element is the open one; the document's contents come with the program model.
#pragma once

namespace Tovra {

class Project {};

}  // namespace Tovra
