// How much the heap in use grows a round when a test does the same thing again and again: the
// slope of a straight line fitted to the heap in use after each round. A step now and then (a
// cache trimming itself, a block of the heap's own) moves it little; a leak moves it every round.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/os/FreeMemory.h"

namespace varn_test {

class HeapGrowth {
 public:
  // Notes the heap in use after a round.
  void Sample() { heap_.push_back(double(plat::CurrentHeapUse().used)); }

  // The bytes a round, fitted by least squares over the rounds sampled; 0 before two rounds.
  double PerRound() const {
    const double n = double(heap_.size());
    if (heap_.size() < 2) return 0;
    double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
    for (size_t i = 0; i < heap_.size(); ++i) {
      sumX += double(i);
      sumY += heap_[i];
      sumXY += double(i) * heap_[i];
      sumXX += double(i) * double(i);
    }
    return (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
  }

 private:
  std::vector<double> heap_;
};

}  // namespace varn_test
