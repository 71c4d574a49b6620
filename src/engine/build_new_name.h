// The one routine that turns an old bare file name into its new name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/rename_options.h"

// Conditions on keyword and search word, replacement, deletion and insertion at the
// operation point, and the prefix. On a failed condition `name` is left exactly as it was.
void BuildNewName(std::u32string_view Replacement, std::u32string_view SearchWord,
                  std::u32string_view prefix, std::u32string_view Keyword,
                  std::u32string_view InsertText, std::u32string& name, TBuildFlags flags,
                  std::int32_t SkipCount, std::int32_t DeleteCount, bool SkipFromLeft);

// The same, with the inputs as DeriveBuilderInputs gives them.
std::u32string BuildNewName(const BuilderInputs& inputs, std::u32string name);
