#pragma once

// Filling a drawing template: every "{{...}}" in the text is replaced by the
// value of what it holds. A bare parameter name gives the parameter's text as
// it is (a colour, a word, a number); anything else is arithmetic on numbers
// and numeric parameters:
//   + - * / %  unary minus, parentheses,
//   sin(deg) cos(deg) abs(x) min(a,b) max(a,b) clamp(x,lo,hi) round(x)
//   floor(x) sqrt(x) mix(a,b,t)  (a + (b - a) * t)
// Angles are in degrees. Results are written with at most four decimals.

#include <map>
#include <stdexcept>
#include <string>

namespace Sheet
{
using Params = std::map<std::string, std::string>;

struct TemplateError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Evaluates one expression; throws TemplateError naming the problem.
double evaluate(const std::string& expression, const Params& params);

// The number as the template writes it: "-12.5", "3", "0.3333".
std::string formatNumber(double value);

// The text with every "{{...}}" filled in; throws TemplateError (with the
// line number of the placeholder) for an unclosed placeholder, an unknown
// name or a malformed expression.
std::string fill(const std::string& text, const Params& params);

// Fills in parameter values that are templates themselves ("p={{frame*45}}"),
// against the final set of parameters, so a value derived in a shared part
// follows what a variant or a frame overrides. Throws TemplateError when
// values refer to each other in a circle.
void resolve(Params& params);
} // namespace Sheet
