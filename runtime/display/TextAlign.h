/*
 * Names where text sits in its box, across and down.
 */
#pragma once

namespace rt {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

}  // namespace rt
