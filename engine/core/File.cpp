/*
 * Defines the virtual destructor that lets callers delete files through iFile pointers.
 */
#include "core/File.h"

iFile::~iFile() = default;
