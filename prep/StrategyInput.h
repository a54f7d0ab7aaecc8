// One strategy input of a module: a variable that receives an Optimize(...)
// value.
#ifndef QUILLET_PREP_STRATEGYINPUT_H
#define QUILLET_PREP_STRATEGYINPUT_H

#include "txt/CTxt.h"

namespace quillet::prep {

struct StrategyInput {
  // Fields, in this order.
  CTxt name;          ///< the variable, left of the line's first '=', without blanks ("Len")
  CTxt optimization;  ///< right of the first '=', without blanks ("Optimize("Len",14,2,30,1);")
};

}  // namespace quillet::prep

#endif
