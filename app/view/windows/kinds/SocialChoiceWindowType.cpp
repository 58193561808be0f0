/*
 * Gives a kind's name as a string, copied on each call.
 */
#include "app/view/windows/kinds/SocialChoiceWindowType.h"

namespace app {

std::string SocialChoiceWindowType::toString() const { return name_; }

}  // namespace app
