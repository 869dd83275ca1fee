#pragma once

namespace vesk::core {

// Web addresses that feature messages send the user to; a release sets the real ones here.
inline constexpr char supportPageAddress[] = "https://support.korvo.example";
inline constexpr char trimArticleAddress[] = "https://support.korvo.example/trim";

}  // namespace vesk::core
