#pragma once

#include "core/WString.h"

// A copy of the text with each of + = [ ] : ; " / \ * ? < > | . , and every
// control character replaced by an underscore; "_" for an empty text: safe
// as a file or folder name.
WString toFileNameSafe(const WString& text);
