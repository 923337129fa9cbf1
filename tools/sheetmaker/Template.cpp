/*
 * Copies template text through and replaces each placeholder with a parameter's text or the result
 * of a small arithmetic expression. fill finds the placeholders and sends whatever is not a bare
 * name to evaluate, which runs a one-use recursive-descent Parser and returns a finite number for
 * formatNumber to write. resolve applies fill to the parameter values themselves, pass after pass,
 * so values that are templates must go through it before they serve in a drawing or in arithmetic.
 * Problems travel as TemplateError, and each level adds what it knows: expression, line, parameter
 * name.
 */
#include "Template.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Sheet
{
namespace
{
constexpr double DEGREES = 3.14159265358979323846 / 180.0;

bool isNameStart(char c)
{
    // The cast matters: a negative char passed to isalpha is undefined behaviour, and bytes of
    // UTF-8 text can be negative.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Recursive descent over one expression.
class Parser
{
public:
    // Keeps references only, so the text and the parameters must outlive the parser.
    Parser(const std::string& text, const Params& params) : m_text(text), m_params(params) {}

    double parseAll()
    {
        const double value = parseSum();
        skipSpace();
        // parseSum stops at the first character it cannot use, so anything left over is an error:
        // "2 3" yields 2 and then fails on '3'.
        if (m_pos != m_text.size())
            fail("unexpected '" + std::string(1, m_text[m_pos]) + "'");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw TemplateError(what + " in \"" + m_text + "\"");
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    bool take(char c)
    {
        // Space is skipped even when the character does not match; otherwise a failed take leaves
        // the position alone, so callers can try one operator after another.
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // Precedence comes from the call depth: sums ask for products, products for unary terms.
    // Folding into value at once groups operators from the left, so 10-4-3 gives 6 and then 3.
    double parseSum()
    {
        double value = parseProduct();
        for (;;) {
            if (take('+'))
                value += parseProduct();
            else if (take('-'))
                value -= parseProduct();
            else
                return value;
        }
    }

    double parseProduct()
    {
        double value = parseUnary();
        for (;;) {
            if (take('*')) {
                value *= parseUnary();
            } else if (take('/')) {
                const double divisor = parseUnary();
                // A floating-point division by zero would quietly give infinity or NaN instead of
                // stopping.
                if (divisor == 0.0)
                    fail("division by zero");
                value /= divisor;
            } else if (take('%')) {
                const double divisor = parseUnary();
                if (divisor == 0.0)
                    fail("division by zero");
                // fmod keeps the sign of the dividend: -7 % 3 is -1, not 2.
                value = std::fmod(value, divisor);
            } else {
                return value;
            }
        }
    }

    double parseUnary()
    {
        // The recursion lets signs stack (--3 is 3). A sign binds tighter than a product, so -2*3
        // is (-2)*3 and 2*-3 needs no parentheses.
        if (take('-'))
            return -parseUnary();
        if (take('+'))
            return parseUnary();
        return parsePrimary();
    }

    double parsePrimary()
    {
        skipSpace();
        if (m_pos >= m_text.size())
            fail("missing value");
        if (take('(')) {
            const double value = parseSum();
            if (!take(')'))
                fail("missing ')'");
            return value;
        }
        const char c = m_text[m_pos];
        // A leading point is accepted, so .5 works; parseUnary has already taken any sign.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
            return parseNumber();
        if (isNameStart(c)) {
            const size_t start = m_pos;
            while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
                ++m_pos;
            const std::string name = m_text.substr(start, m_pos - start);
            // The parenthesis alone tells a function from a parameter, so a parameter may be
            // called min without hiding the function.
            if (take('('))
                return callFunction(name);
            return parameter(name);
        }
        fail("unexpected '" + std::string(1, c) + "'");
    }

    double parseNumber()
    {
        const char* begin = m_text.c_str() + m_pos;
        char* end = nullptr;
        // strtod decides where the number ends, so an exponent belongs to it: 2e3 is 2000.
        const double value = std::strtod(begin, &end);
        if (end == begin)
            fail("bad number");
        m_pos += static_cast<size_t>(end - begin);
        return value;
    }

    double parameter(const std::string& name) const
    {
        const auto it = m_params.find(name);
        if (it == m_params.end())
            fail("unknown parameter '" + name + "'");
        const char* begin = it->second.c_str();
        char* end = nullptr;
        const double value = std::strtod(begin, &end);
        // The whole value has to be one number: "12px" leaves text behind, and strtod would accept
        // "inf" and "nan", which isfinite turns away.
        if (end == begin || *end != '\0' || !std::isfinite(value))
            fail("parameter '" + name + "' is not a number (\"" + it->second + "\")");
        return value;
    }

    double callFunction(const std::string& name)
    {
        std::vector<double> args;
        // Empty parentheses pass here and fail later, at the function's argument count.
        if (!take(')')) {
            do
                args.push_back(parseSum());
            while (take(','));
            if (!take(')'))
                fail("missing ')' after the arguments of " + name);
        }
        // Has to run before args is indexed, since the vector holds only what was written.
        const auto need = [&](size_t count) {
            if (args.size() != count)
                fail(name + " takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s"));
        };
        if (name == "sin") {
            need(1);
            return std::sin(args[0] * DEGREES);
        }
        if (name == "cos") {
            need(1);
            return std::cos(args[0] * DEGREES);
        }
        if (name == "abs") {
            need(1);
            return std::fabs(args[0]);
        }
        if (name == "round") {
            need(1);
            // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            return std::round(args[0]);
        }
        if (name == "floor") {
            need(1);
            return std::floor(args[0]);
        }
        if (name == "sqrt") {
            need(1);
            if (args[0] < 0.0)
                fail("square root of a negative number");
            return std::sqrt(args[0]);
        }
        if (name == "min") {
            need(2);
            return std::fmin(args[0], args[1]);
        }
        if (name == "max") {
            need(2);
            return std::fmax(args[0], args[1]);
        }
        if (name == "clamp") {
            need(3);
            // The upper bound is applied last and wins if the bounds cross: clamp(5,8,6) is 6.
            return std::fmin(std::fmax(args[0], args[1]), args[2]);
        }
        if (name == "mix") {
            need(3);
            // The third argument is not limited to 0..1: mix(10,20,1.5) runs on to 25.
            return args[0] + (args[1] - args[0]) * args[2];
        }
        fail("unknown function '" + name + "'");
    }

    const std::string& m_text;
    const Params& m_params;
    size_t m_pos = 0;
};

// Decides whether a placeholder is copied as text or calculated. Spaces may surround the name but
// not split it; empty text is no name and goes to the parser, which reports a missing value.
bool isBareName(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (begin == end || !isNameStart(text[begin]))
        return false;
    for (size_t i = begin; i < end; ++i)
        if (!isNameChar(text[i]))
            return false;
    return true;
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}
} // namespace

double evaluate(const std::string& expression, const Params& params)
{
    const double value = Parser(expression, params).parseAll();
    // Divisors are checked, but large operands can still overflow to infinity, which must not
    // reach the drawing.
    if (!std::isfinite(value))
        throw TemplateError("the result of \"" + expression + "\" is not a number");
    return value;
}

std::string formatNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.4f", value);
    std::string out = text;
    // The point stops the stripping, so 100 goes from "100.0000" to "100." and then to "100", its
    // own zeros intact.
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    // A tiny negative such as -0.00001 prints as "-0.0000" and is down to "-0" by now.
    if (out == "-0")
        out = "0";
    return out;
}

std::string fill(const std::string& text, const Params& params)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find("{{", pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, open - pos);
        const size_t close = text.find("}}", open + 2);
        // Counts the line breaks before the opening braces; called only when an error is reported.
        const auto line = [&] { return std::to_string(1 + std::count(text.begin(), text.begin() + open, '\n')); };
        if (close == std::string::npos)
            throw TemplateError("line " + line() + ": \"{{\" without \"}}\"");
        const std::string inside = text.substr(open + 2, close - open - 2);
        try {
            // {{tone}} copies the text whatever it is, while {{(tone)}} demands a number and
            // writes it through formatNumber.
            if (isBareName(inside)) {
                const auto it = params.find(trimmed(inside));
                if (it == params.end())
                    throw TemplateError("unknown parameter '" + trimmed(inside) + "'");
                out += it->second;
            } else {
                out += formatNumber(evaluate(inside, params));
            }
        } catch (const TemplateError& error) {
            throw TemplateError("line " + line() + ": " + error.what());
        }
        // Goes on behind the placeholder in the source text; inserted values are not scanned
        // again.
        pos = close + 2;
    }
    return out;
}
namespace
{
// The values that hold no placeholder any more.
Params finishedValues(const Params& params)
{
    // Leaving the unfinished values out makes fill fail on them as unknown, which resolve takes as
    // a sign to wait.
    Params finished;
    for (const auto& [name, value] : params)
        if (value.find("{{") == std::string::npos)
            finished.emplace(name, value);
    return finished;
}
} // namespace

void resolve(Params& params)
{
    // Each pass fills the values whose placeholders only name finished
    // values; a chain of n derived values needs n passes.
    for (size_t pass = 0; pass <= params.size(); ++pass) {
        bool pending = false;
        bool progress = false;
        for (auto& [name, value] : params) {
            if (value.find("{{") == std::string::npos)
                continue;
            try {
                // The finished set is rebuilt for each value, so one filled earlier in the same
                // pass already counts. With frame=3, a={{b+1}} and b={{frame*2}}, the first pass
                // fails on a and makes b 6; the second makes a 7.
                value = fill(value, finishedValues(params));
                progress = true;
            } catch (const TemplateError&) {
                pending = true; // waits for a value still to be derived
            }
        }
        if (!pending)
            return;
        // Another pass would fail in the same way: what is left is a circle, an unknown name or a
        // bad expression.
        if (!progress)
            break;
    }
    // Report the first value that cannot be filled, with its reason.
    const Params finished = finishedValues(params);
    for (const auto& [name, value] : params) {
        if (value.find("{{") == std::string::npos)
            continue;
        try {
            // Called for its exception; the filled text is dropped.
            fill(value, finished);
        } catch (const TemplateError& error) {
            throw TemplateError("parameter '" + name + "': " + error.what() +
                                " (or the values refer to each other in a circle)");
        }
    }
}
} // namespace Sheet
