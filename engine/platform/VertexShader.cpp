/*
 * Converts vertex shader programs between a token array, a decoded sProgram and assembly text.
 * parse checks the tokens and decodes them, and disassemble prints the decoded form. assemble goes
 * the other way: it turns text into tokens and passes them through parse before handing them out,
 * so both ways in obey the same rules. The instruction table and the register limits are shared by
 * both directions.
 */
#include "platform/VertexShader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace VS
{
namespace
{
// One instruction: its opcode, its spelling in text and its number of source operands. The
// destination is not counted, so "mad" with 3 sources takes four operands.
struct sOpInfo
{
    uint32_t opcode;
    const char* name;
    int sources;
};

// Both directions look instructions up here. Names must be lower case, because assemble lowers the
// mnemonic before comparing. An entry with 0 sources would still be expected to have a
// destination; only OP_NOP is handled apart, in parse, disassemble and assemble.
const sOpInfo OPS[] = {
    {OP_NOP, "nop", 0},   {OP_MOV, "mov", 1},   {OP_ADD, "add", 2},   {OP_SUB, "sub", 2},   {OP_MAD, "mad", 3},
    {OP_MUL, "mul", 2},   {OP_RCP, "rcp", 1},   {OP_RSQ, "rsq", 1},   {OP_DP3, "dp3", 2},   {OP_DP4, "dp4", 2},
    {OP_MIN, "min", 2},   {OP_MAX, "max", 2},   {OP_SLT, "slt", 2},   {OP_SGE, "sge", 2},   {OP_EXP, "exp", 1},
    {OP_LOG, "log", 1},   {OP_LIT, "lit", 1},   {OP_DST, "dst", 2},   {OP_FRC, "frc", 1},   {OP_M4x4, "m4x4", 2},
    {OP_M4x3, "m4x3", 2}, {OP_M3x4, "m3x4", 2}, {OP_M3x3, "m3x3", 2}, {OP_M3x2, "m3x2", 2}, {OP_EXPP, "expp", 1},
    {OP_LOGP, "logp", 1},
};

const sOpInfo* findOp(uint32_t opcode)
{
    for (const sOpInfo& op : OPS)
        if (op.opcode == opcode)
            return &op;
    return nullptr;
}

// Stores the message if the caller wants one. parse calls it as "return fail(...), false": the
// comma operator drops the returned string, and the function returns false.
std::string fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return text;
}

// Number of registers of a type, so valid indexes run from 0 to one less. An unknown type gives 0,
// which makes any index out of range.
unsigned registerLimit(uint32_t type)
{
    switch (type) {
    case REG_TEMP: return TEMP_COUNT;
    case REG_INPUT: return INPUT_COUNT;
    case REG_CONST: return CONST_COUNT;
    case REG_ADDR: return 1;
    case REG_RASTOUT: return 3;
    case REG_ATTROUT: return COLOR_OUT_COUNT;
    case REG_TEXCRDOUT: return TEXCOORD_OUT_COUNT;
    default: return 0;
    }
}
} // namespace

int sourceCount(uint32_t opcode)
{
    const sOpInfo* op = findOp(opcode);
    // -1 marks an unknown opcode, since 0 is a real answer for nop.
    return op ? op->sources : -1;
}

const char* opcodeName(uint32_t opcode)
{
    const sOpInfo* op = findOp(opcode);
    return op ? op->name : "?";
}

bool parse(const uint32_t* tokens, size_t byteCount, sProgram& program, std::string* error)
{
    // Cleared first, so nothing from an earlier program remains. After a failure it may hold the
    // instructions decoded so far, and only a true result makes it usable.
    program = sProgram();
    if (tokens == nullptr)
        return fail(error, "no shader data"), false;
    if (byteCount % 4 != 0)
        return fail(error, "size is not a multiple of 4 bytes"), false;
    // A byteCount of 0 means the size is unknown: the walk then runs up to the end token, over at
    // most 16384 tokens. The caller must in that case pass data that really holds an end token, as
    // no other length is known here.
    const size_t count = byteCount ? byteCount / 4 : 16384;
    if (count < 2)
        return fail(error, "too short for a version and an end token"), false;
    const uint32_t version = tokens[0];
    if (version != VERSION_1_0 && version != VERSION_1_1) {
        char text[64];
        std::snprintf(text, sizeof text, "unsupported version token 0x%08X", version);
        return fail(error, text), false;
    }
    program.version = version;

    bool ended = false;
    bool writesPosition = false;
    size_t pos = 1;
    while (pos < count) {
        const uint32_t token = tokens[pos];
        char where[48];
        // Taken before pos moves on, so messages about an operand still name the position of the
        // instruction it belongs to.
        std::snprintf(where, sizeof where, "token %zu: ", pos);
        if (token == END_TOKEN) {
            ended = true;
            break;
        }
        if ((token & 0xFFFF) == COMMENT_OPCODE) {
            const uint32_t length = (token >> 16) & 0x7FFF;
            if (token & PARAM_BIT)
                return fail(error, std::string(where) + "malformed comment token"), false;
            // The length counts the tokens after the comment token itself. With length 3 at
            // position 5 the next instruction is at 9. A comment may end exactly at the end of the
            // data, but the program then lacks its end token and fails after the loop.
            if (pos + 1 + length > count)
                return fail(error, std::string(where) + "comment runs past the end of the data"), false;
            pos += 1 + length;
            continue;
        }
        if (token & PARAM_BIT)
            return fail(error, std::string(where) + "parameter token where an instruction was expected"), false;
        if (token & 0xFFFF0000u)
            return fail(error, std::string(where) + "reserved instruction bits are set"), false;
        // The checks above have refused any token with a high bit set, so the whole token can be
        // compared with the opcode.
        const sOpInfo* op = findOp(token);
        if (!op) {
            char text[96];
            std::snprintf(text, sizeof text, "%sunknown opcode %u", where, token);
            return fail(error, text), false;
        }
        sInstruction ins;
        ins.opcode = op->opcode;
        ++pos;
        // nop has no operands at all, so it must leave here: the code below expects at least a
        // destination.
        if (op->opcode == OP_NOP) {
            program.code.push_back(ins);
            continue;
        }
        // One destination plus the sources: 4 tokens for mad, 2 for mov.
        const size_t params = 1 + static_cast<size_t>(op->sources);
        if (pos + params > count)
            return fail(error, std::string(where) + "instruction runs past the end of the data"), false;
        // All operand tokens are checked before any is decoded. Otherwise a short instruction
        // would swallow the next opcode, or the end token, as a register.
        for (size_t i = 0; i < params; ++i)
            if (!(tokens[pos + i] & PARAM_BIT) || tokens[pos + i] == END_TOKEN)
                return fail(error, std::string(where) + op->name + ": missing parameter token"), false;

        // Destination
        const uint32_t d = tokens[pos++];
        ins.dst.type = (d & REGTYPE_MASK) >> REGTYPE_SHIFT;
        ins.dst.index = d & REGNUM_MASK;
        ins.dst.mask = (d & WRITEMASK_MASK) >> WRITEMASK_SHIFT;
        // Any bit outside the type, number and mask fields is refused, so a destination modifier
        // causes an error and is not silently lost.
        if (d & ~(PARAM_BIT | REGTYPE_MASK | REGNUM_MASK | WRITEMASK_MASK))
            return fail(error, std::string(where) + op->name + ": destination has modifier or reserved bits"), false;
        if (ins.dst.mask == 0)
            return fail(error, std::string(where) + op->name + ": empty write mask"), false;
        switch (ins.dst.type) {
        case REG_TEMP:
        case REG_RASTOUT:
        case REG_ATTROUT:
        case REG_TEXCRDOUT: break;
        case REG_ADDR:
            // The address register has a single usable component, so the mask must be exactly x.
            // This also guarantees that an instruction writing a0 has one source, which the a0
            // check after the sources relies on.
            if (op->opcode != OP_MOV || ins.dst.mask != 0x1)
                return fail(error, std::string(where) + "the address register is written only by mov a0.x"), false;
            break;
        default: return fail(error, std::string(where) + op->name + ": register type cannot be written"), false;
        }
        if (ins.dst.index >= registerLimit(ins.dst.type))
            return fail(error, std::string(where) + op->name + ": destination register out of range"), false;
        if (ins.dst.type == REG_RASTOUT && ins.dst.index != RASTOUT_POSITION && ins.dst.mask != 0x1)
            return fail(error, std::string(where) + "oFog and oPts take the x component only"), false;
        // Any write to oPos counts, even one with a partial mask. The flag is tested after the end
        // token.
        if (ins.dst.type == REG_RASTOUT && ins.dst.index == RASTOUT_POSITION)
            writesPosition = true;

        // Sources
        std::set<uint32_t> inputs, constants;
        ins.srcCount = static_cast<unsigned>(op->sources);
        for (unsigned i = 0; i < ins.srcCount; ++i) {
            const uint32_t s = tokens[pos++];
            sSrc& src = ins.src[i];
            src.type = (s & REGTYPE_MASK) >> REGTYPE_SHIFT;
            src.index = s & REGNUM_MASK;
            src.relative = (s & RELATIVE_BIT) != 0;
            const uint32_t modifier = (s & SRCMOD_MASK) >> SRCMOD_SHIFT;
            const uint32_t swizzle = (s & SWIZZLE_MASK) >> SWIZZLE_SHIFT;
            // Two bits per component, x lowest: 0xE4 gives 0, 1, 2, 3, which is plain xyzw, and
            // 0x1B gives 3, 2, 1, 0, which is wzyx.
            for (int c = 0; c < 4; ++c)
                src.swizzle[c] = static_cast<uint8_t>((swizzle >> (2 * c)) & 3);
            if (s & ~(PARAM_BIT | REGTYPE_MASK | REGNUM_MASK | RELATIVE_BIT | SWIZZLE_MASK | SRCMOD_MASK))
                return fail(error, std::string(where) + op->name + ": source has reserved bits set"), false;
            // Of the source modifiers only none and negate are accepted. Larger codes are refused
            // instead of being read as a plain register.
            if (modifier > SRCMOD_NEGATE)
                return fail(error, std::string(where) + op->name + ": unsupported source modifier"), false;
            src.negate = modifier == SRCMOD_NEGATE;
            if (src.type != REG_TEMP && src.type != REG_INPUT && src.type != REG_CONST)
                return fail(error, std::string(where) + op->name + ": register type cannot be read"), false;
            if (src.relative && src.type != REG_CONST)
                return fail(error, std::string(where) + op->name + ": relative addressing is for constants only"), false;
            if (!src.relative && src.index >= registerLimit(src.type))
                return fail(error, std::string(where) + op->name + ": source register out of range"), false;
            // For a relative operand only the fixed offset can be checked. The register finally
            // read depends on a0.x, whose value is not known until the program runs.
            if (src.relative && src.index >= CONST_COUNT)
                return fail(error, std::string(where) + op->name + ": relative offset out of range"), false;
            if (src.type == REG_INPUT)
                inputs.insert(src.index);
            // The extra bit lies above the register number and keeps c1 and c[a0.x + 1] apart, so
            // using both in one instruction counts as two constants.
            if (src.type == REG_CONST)
                constants.insert(src.index | (src.relative ? 0x10000u : 0u));
        }
        // The matrix macros read consecutive registers from their second source.
        const unsigned matrixRows = op->opcode == OP_M4x4 || op->opcode == OP_M3x4   ? 4
                                    : op->opcode == OP_M4x3 || op->opcode == OP_M3x3 ? 3
                                    : op->opcode == OP_M3x2                          ? 2
                                                                                     : 1;
        // An m4x4 with c4 as second source reads c4 to c7, so index + 4 may reach the limit but
        // not pass it. Relative sources are left out, as their first row is unknown here.
        if (matrixRows > 1 && !ins.src[1].relative && ins.src[1].index + matrixRows > registerLimit(ins.src[1].type))
            return fail(error, std::string(where) + op->name + ": matrix rows run past the last register"), false;
        if (inputs.size() > 1)
            return fail(error, std::string(where) + op->name + ": more than one input register read"), false;
        if (constants.size() > 1)
            return fail(error, std::string(where) + op->name + ": more than one constant register read"), false;
        // src[0] is valid here: a destination of a0 was accepted only for mov, which has one
        // source.
        if (ins.dst.type == REG_ADDR && ins.src[0].relative)
            return fail(error, std::string(where) + "a0 cannot be loaded from a relative constant"), false;
        program.code.push_back(ins);
        // Tested after the push, so exactly MAX_INSTRUCTIONS are allowed. A nop counts like any
        // other instruction; comments do not.
        if (program.code.size() > MAX_INSTRUCTIONS)
            return fail(error, "too many instructions"), false;
    }
    // The loop can also end by running out of tokens, for instance right after a complete
    // instruction. Only the end token makes the program whole.
    if (!ended)
        return fail(error, "no end token within the data"), false;
    if (!writesPosition)
        return fail(error, "the program never writes oPos"), false;
    return true;
}

// ------------------------------------------------------------------ text form
namespace
{
// Writes the spellings that parseRegister reads back, so disassembled text can be assembled again.
// The relative flag matters for constants only.
std::string registerName(uint32_t type, uint32_t index, bool relative)
{
    char text[32];
    switch (type) {
    case REG_TEMP: std::snprintf(text, sizeof text, "r%u", index); break;
    case REG_INPUT: std::snprintf(text, sizeof text, "v%u", index); break;
    case REG_CONST:
        if (relative)
            std::snprintf(text, sizeof text, "c[a0.x + %u]", index);
        else
            std::snprintf(text, sizeof text, "c%u", index);
        break;
    case REG_ADDR: std::snprintf(text, sizeof text, "a0"); break;
    case REG_RASTOUT: return index == 0 ? "oPos" : index == 1 ? "oFog" : "oPts";
    case REG_ATTROUT: std::snprintf(text, sizeof text, "oD%u", index); break;
    case REG_TEXCRDOUT: std::snprintf(text, sizeof text, "oT%u", index); break;
    default: return "?";
    }
    return text;
}

// Indexed by component number, the same order in which componentIndex maps letters back to 0 to 3.
const char COMPONENTS[] = "xyzw";
} // namespace

std::string disassemble(const sProgram& program)
{
    std::ostringstream out;
    out << (program.version == VERSION_1_0 ? "vs.1.0" : "vs.1.1") << "\n";
    for (const sInstruction& ins : program.code) {
        out << opcodeName(ins.opcode);
        if (ins.opcode != OP_NOP) {
            out << " " << registerName(ins.dst.type, ins.dst.index, false);
            // A full mask is left out, as assemble takes a missing mask to mean xyzw. A partial
            // mask is printed from x to w, the order assemble insists on: mask 5 gives ".xz".
            if (ins.dst.mask != 0xF) {
                out << ".";
                for (int c = 0; c < 4; ++c)
                    if (ins.dst.mask & (1u << c))
                        out << COMPONENTS[c];
            }
            for (unsigned i = 0; i < ins.srcCount; ++i) {
                const sSrc& s = ins.src[i];
                out << ", " << (s.negate ? "-" : "") << registerName(s.type, s.index, s.relative);
                const bool identity = s.swizzle[0] == 0 && s.swizzle[1] == 1 && s.swizzle[2] == 2 && s.swizzle[3] == 3;
                // Four equal components shrink to one letter, so 1, 1, 1, 1 prints ".y" and
                // assemble spreads it again. The identity prints nothing, and any other swizzle
                // needs its four letters.
                const bool replicate = s.swizzle[0] == s.swizzle[1] && s.swizzle[1] == s.swizzle[2] && s.swizzle[2] == s.swizzle[3];
                if (replicate)
                    out << "." << COMPONENTS[s.swizzle[0]];
                else if (!identity)
                    out << "." << COMPONENTS[s.swizzle[0]] << COMPONENTS[s.swizzle[1]] << COMPONENTS[s.swizzle[2]]
                        << COMPONENTS[s.swizzle[3]];
            }
        }
        out << "\n";
    }
    return out.str();
}

namespace
{
// Removes blanks at both ends and a carriage return left by Windows line ends. Letter case is
// kept, which matters because register names such as oPos are compared exactly.
std::string lowerTrim(std::string s)
{
    size_t a = s.find_first_not_of(" \t\r");
    size_t b = s.find_last_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    s = s.substr(a, b - a + 1);
    return s;
}

bool parseIndex(const std::string& text, uint32_t& value)
{
    // At most four digits, so the largest value is 9999 and strtoul cannot overflow. Whether such
    // a register exists is left to registerInRange.
    if (text.empty() || text.size() > 4)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    value = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

// Parses "r3", "oPos", "c[a0.x + 4]", ... (no component suffix) at the start of text;
// returns the remaining text.
bool parseRegister(const std::string& text, uint32_t& type, uint32_t& index, bool& relative, std::string& rest)
{
    relative = false;
    auto starts = [&](const char* p) { return text.compare(0, std::char_traits<char>::length(p), p) == 0; };
    size_t used = 0;
    // Has to come before the name table, where the plain "c" entry would match the letter and then
    // fail for want of a number.
    if (starts("c[")) {
        size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        std::string inner;
        // Blanks inside the brackets are dropped, so "c[ a0.x + 4 ]" is read as "a0.x+4".
        for (char c : text.substr(2, close - 2))
            if (c != ' ' && c != '\t')
                inner += c;
        if (inner.compare(0, 4, "a0.x") != 0)
            return false;
        inner = inner.substr(4);
        // The offset may be left out: "c[a0.x]" means offset 0. If anything follows a0.x, it must
        // be a plus sign and a number.
        index = 0;
        if (!inner.empty()) {
            if (inner[0] != '+' || !parseIndex(inner.substr(1), index))
                return false;
        }
        type = REG_CONST;
        relative = true;
        rest = text.substr(close + 1);
        return true;
    }
    struct sName
    {
        const char* prefix;
        uint32_t type;
        int fixedIndex;  // -1: a number follows
    };
    static const sName NAMES[] = {
        {"oPos", REG_RASTOUT, 0}, {"oFog", REG_RASTOUT, 1}, {"oPts", REG_RASTOUT, 2}, {"oD", REG_ATTROUT, -1},
        {"oT", REG_TEXCRDOUT, -1}, {"a0", REG_ADDR, 0},      {"r", REG_TEMP, -1},      {"v", REG_INPUT, -1},
        {"c", REG_CONST, -1},
    };
    // The first matching prefix decides, and a bad number after it fails at once. This works
    // because no prefix in the table is the beginning of another.
    for (const sName& n : NAMES) {
        if (!starts(n.prefix))
            continue;
        used = std::char_traits<char>::length(n.prefix);
        type = n.type;
        if (n.fixedIndex >= 0) {
            index = static_cast<uint32_t>(n.fixedIndex);
        } else {
            size_t end = used;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            if (!parseIndex(text.substr(used, end - used), index))
                return false;
            used = end;
        }
        // What follows the register, such as ".xyz", goes back unchecked. The caller reads it as a
        // write mask or a swizzle, depending on the operand.
        rest = text.substr(used);
        return true;
    }
    return false;
}

// The token keeps 11 bits of a register number: anything the registers do
// not have must be refused here, before it is cut down to a register that
// exists.
bool registerInRange(uint32_t type, uint32_t index, bool relative)
{
    // Called before the number is masked into a token. Cut to 11 bits, c2052 would turn into c4
    // without any error. For relative operands the index is the offset from a0.x.
    return index < (relative ? CONST_COUNT : registerLimit(type));
}

int componentIndex(char c)
{
    // Colour letters are accepted for the same components, so ".rgb" means ".xyz". Any other
    // letter gives -1, which both callers refuse.
    switch (c) {
    case 'x': case 'r': return 0;
    case 'y': case 'g': return 1;
    case 'z': case 'b': return 2;
    case 'w': case 'a': return 3;
    default: return -1;
    }
}

std::vector<std::string> splitOperands(const std::string& text)
{
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    for (char c : text) {
        // Commas split operands only outside brackets.
        if (c == '[')
            ++depth;
        if (c == ']')
            --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(lowerTrim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part is added even when empty, so "mov r0," gives two operands and the second one
    // fails as a bad source.
    parts.push_back(lowerTrim(current));
    return parts;
}
} // namespace

bool assemble(const std::string& text, std::vector<uint32_t>& tokens, std::string* error)
{
    // Tokens are built here and moved to the caller only at the very end, so a failed call leaves
    // the caller's tokens unchanged.
    std::vector<uint32_t> out;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool haveVersion = false;
    auto bad = [&](const std::string& what) {
        if (error)
            *error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so messages give the line as it
        // stands in the text.
        ++lineNo;
        // A mark that is not found gives npos, the largest value, so min picks whichever comment
        // mark comes first and stays npos when there is none.
        size_t comment = std::min(line.find(';'), line.find("//"));
        if (comment != std::string::npos)
            line = line.substr(0, comment);
        line = lowerTrim(line);
        if (line.empty())
            continue;
        // The first line with content must be the version, because parse expects its token at the
        // front. Unlike mnemonics, it is compared with its case kept.
        if (!haveVersion) {
            if (line == "vs.1.0")
                out.push_back(VERSION_1_0);
            else if (line == "vs.1.1")
                out.push_back(VERSION_1_1);
            else
                return bad("the program must start with vs.1.0 or vs.1.1");
            haveVersion = true;
            continue;
        }
        size_t space = line.find_first_of(" \t");
        // Without a blank, space is npos and the whole line is taken as the mnemonic, as for a
        // bare "nop".
        std::string mnemonic = line.substr(0, space);
        for (char& c : mnemonic)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const sOpInfo* op = nullptr;
        for (const sOpInfo& o : OPS)
            if (mnemonic == o.name)
                op = &o;
        if (!op)
            return bad("unknown instruction '" + mnemonic + "'");
        out.push_back(op->opcode);
        if (op->opcode == OP_NOP) {
            if (space != std::string::npos && !lowerTrim(line.substr(space)).empty())
                return bad("nop takes no operands");
            continue;
        }
        if (space == std::string::npos)
            return bad("missing operands");
        std::vector<std::string> operands = splitOperands(line.substr(space + 1));
        // parse could not tell a wrong count well from the tokens alone, since a surplus operand
        // would look like a stray parameter. Here the message can still name the instruction and
        // its line.
        if (operands.size() != static_cast<size_t>(1 + op->sources))
            return bad(std::string(op->name) + " takes " + std::to_string(1 + op->sources) + " operands");
        // Destination
        {
            uint32_t type = 0, index = 0;
            bool relative = false;
            std::string rest;
            // A relative register is refused as destination before any token is built. The token
            // written below has no place for that flag.
            if (!parseRegister(operands[0], type, index, relative, rest) || relative)
                return bad("bad destination '" + operands[0] + "'");
            if (!registerInRange(type, index, relative))
                return bad("register out of range in '" + operands[0] + "'");
            uint32_t mask = 0xF;
            if (!rest.empty()) {
                if (rest[0] != '.' || rest.size() < 2)
                    return bad("bad write mask '" + rest + "'");
                mask = 0;
                int last = -1;
                for (size_t i = 1; i < rest.size(); ++i) {
                    int c = componentIndex(rest[i]);
                    // Demanding rising components catches three errors at once: repeated letters,
                    // wrong order, and unknown letters, whose -1 is not above the starting value
                    // of last. ".xz" gives 1 | 4 = 5.
                    if (c <= last)
                        return bad("write mask components must be distinct and in order");
                    mask |= 1u << c;
                    last = c;
                }
            }
            out.push_back(PARAM_BIT | (type << REGTYPE_SHIFT) | (index & REGNUM_MASK) | (mask << WRITEMASK_SHIFT));
        }
        for (int i = 0; i < op->sources; ++i) {
            std::string operand = operands[1 + i];
            bool negate = false;
            if (!operand.empty() && operand[0] == '-') {
                negate = true;
                // Trimmed again, so "- r1" is read like "-r1".
                operand = lowerTrim(operand.substr(1));
            }
            uint32_t type = 0, index = 0;
            bool relative = false;
            std::string rest;
            if (!parseRegister(operand, type, index, relative, rest))
                return bad("bad source '" + operands[1 + i] + "'");
            if (!registerInRange(type, index, relative))
                return bad("register out of range in '" + operands[1 + i] + "'");
            uint32_t swizzle = SWIZZLE_IDENTITY;
            if (!rest.empty()) {
                // Only one letter or four are accepted, which with the dot makes 2 or 5
                // characters. A form like ".xy" is refused and not filled up.
                if (rest[0] != '.' || (rest.size() != 2 && rest.size() != 5))
                    return bad("bad swizzle '" + rest + "'");
                int comps[4];
                for (size_t k = 1; k < rest.size(); ++k) {
                    comps[k - 1] = componentIndex(rest[k]);
                    if (comps[k - 1] < 0)
                        return bad("bad swizzle '" + rest + "'");
                }
                // A single letter stands for all four components: ".x" is the same as ".xxxx".
                if (rest.size() == 2)
                    comps[1] = comps[2] = comps[3] = comps[0];
                swizzle = 0;
                // Packs in the order parse unpacks, first letter lowest: ".wzyx" gives 3 + 8 + 16
                // + 0 = 27, or 0x1B.
                for (int k = 0; k < 4; ++k)
                    swizzle |= static_cast<uint32_t>(comps[k]) << (2 * k);
            }
            out.push_back(PARAM_BIT | (type << REGTYPE_SHIFT) | (index & REGNUM_MASK) | (relative ? RELATIVE_BIT : 0) |
                          (swizzle << SWIZZLE_SHIFT) | ((negate ? SRCMOD_NEGATE : 0u) << SRCMOD_SHIFT));
        }
    }
    // Reached when the text holds nothing but blanks and comments.
    if (!haveVersion)
        return bad("empty program");
    out.push_back(END_TOKEN);
    sProgram program;
    std::string why;
    // Rules that the text loop does not check, such as read-only destinations, one constant per
    // instruction or a missing oPos write, are left to parse. Its messages give a token position,
    // not a text line.
    if (!parse(out.data(), out.size() * 4, program, &why)) {
        if (error)
            *error = why;
        return false;
    }
    tokens = std::move(out);
    return true;
}
} // namespace VS
