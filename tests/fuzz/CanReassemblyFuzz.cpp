// CAN pieces of a reply joined into its frame, as the three CAN links receive them: the input
// is a direction and capacity byte, then pieces of one length byte and eight data bytes each.
// A joined frame cut into pieces again must join to the same frame.
#include <vector>

#include "FuzzSupport.h"
#include "comm/CanFragment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varn_fuzz::InputCursor input(data, size);
  const uint8_t choice = input.Byte();
  const auto direction = (choice & 1) ? Tovra::CanDirection::FromPlc : Tovra::CanDirection::ToPlc;
  const size_t capacity = (choice & 2) ? 1024 : size_t(choice >> 2);
  Tovra::CanReassembly reassembly(direction, capacity);
  while (!input.AtEnd()) {
    const unsigned length = input.Byte();
    uint8_t piece[8] = {};
    const std::string_view bytes = input.Bytes(8);
    std::copy(bytes.begin(), bytes.end(), piece);
    const auto result = reassembly.Add(piece, length);
    if (result == Tovra::CanReassembly::Result::Bad) continue;
    if (reassembly.Frame().size() > capacity) __builtin_trap();
    if (result != Tovra::CanReassembly::Result::Done) continue;
    const std::vector<uint8_t> frame = reassembly.Frame();
    Tovra::CanReassembly again(direction, capacity);
    auto last = Tovra::CanReassembly::Result::More;
    for (const Tovra::CanPiece& p : Tovra::CutIntoCanPieces(frame, direction)) last = again.Add(p.Data, p.Length);
    if (!frame.empty() && (last != Tovra::CanReassembly::Result::Done || again.Frame() != frame)) __builtin_trap();
    reassembly.Clear();
  }
  return 0;
}
