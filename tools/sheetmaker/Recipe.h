#pragma once

// A sheet recipe: which drawings, with which parameters, become the frames of
// one sprite sheet (or of one sheet per variant). The format is described in
// data/README.md; in short, one statement a line:
//
//   # a comment
//   include   common.sheetpart          lines of another file, read in place
//   template  farmer.svgt               the drawing of frames that name none
//   size      96 96                     frame width and height in pixels
//   columns   4                         frames per row (default: one row)
//   set       hat=straw bob=0           parameters of every frame
//   variant   r  view=side turn=1       one sheet per variant: <name>_r.png
//   frame     leg=20 bob=-2             one frame
//   frame     pose_b.svgt leg=0         one frame from another drawing
//   frames    8 arm=40                  eight frames in a row
//   select    r                         one sheet of variant r only, <name>.png
//
// Every frame gets the parameters "frame" (0-based index in the sheet),
// "frame_count", "width", "height" and "variant" (the variant's name, empty
// without variants). Later values override earlier ones: built-in, "set",
// variant, frame.

#include "Template.h"

#include <string>
#include <vector>

namespace Sheet
{
struct Frame
{
    std::string drawing; // path of the template; empty: the recipe's template
    Params params;
    int line = 0;
};

struct Variant
{
    std::string name;
    Params params;
};

struct Recipe
{
    std::string path;      // of the recipe file
    std::string drawing;   // "template", resolved
    int width = 0;
    int height = 0;
    int columns = 0;       // 0: all frames in one row
    Params params;         // "set"
    std::vector<Variant> variants;
    std::string selected;  // "select": the one variant drawn, without a suffix
    std::vector<Frame> frames;
    std::vector<std::string> sources; // every file read: the recipe, its parts and drawings

    int rows() const;
    int columnCount() const;
};

struct RecipeError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Limits that keep a broken recipe from asking for absurd pictures.
constexpr int MAX_FRAME_SIDE = 2048;
constexpr int MAX_SHEET_SIDE = 16384;
constexpr int MAX_FRAMES = 1024;
constexpr int MAX_INCLUDE_DEPTH = 8;

// Reads and checks a recipe; relative paths are taken from the folder of the
// file that names them. Throws RecipeError ("file:line: what").
Recipe readRecipe(const std::string& path);

// The variant that "select" names; null without one.
const Variant* selectedVariant(const Recipe& recipe);

// The parameters of frame k of the variant (null: no variants).
Params frameParams(const Recipe& recipe, const Variant* variant, size_t k);

// The drawing of a frame, resolved.
const std::string& frameDrawing(const Recipe& recipe, const Frame& frame);
} // namespace Sheet
