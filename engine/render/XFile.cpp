/*
 * Reads a text .x model into an sXFileModel: a tree of frames with their matrices, meshes with
 * materials and bones, and animation sets. XFile::read checks the 16-byte header and passes the
 * rest to cReader, whose run() splits it into tokens, builds a tree of sNode objects, indexes the
 * named ones and only then interprets them. Token text and node names are views into the caller's
 * bytes, and nodes refer to their values by token index, so the bytes and the token list must stay
 * put until the read ends. While interpreting, a cValues cursor walks the values of one node and
 * charges them to the reader's shared expansion counter. Malformed data ends in fail(), which
 * raises an error and does not return.
 */
#include "render/XFile.h"

#include "core/Color.h"
#include "core/Exception.h"
#include "render/SkinnedMesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

sXFileMesh::sXFileMesh() = default;
sXFileMesh::~sXFileMesh() = default;
// The identity is the default for a frame whose data has no FrameTransformMatrix, and for the root
// that interpret() creates, so both leave their contents unmoved.
sXFileFrame::sXFileFrame() { transformation.makeIdentity(); }
sXFileFrame::~sXFileFrame() = default;
sXFileModel::sXFileModel() = default;
sXFileModel::~sXFileModel() = default;

namespace
{
// Objects nest at most this deep (frames in frames, through references too):
// deeper data is refused rather than risking the stack.
const size_t MAX_DEPTH = 128;
// A reference copies the data it names at every use, so a chain of frames
// that each name the next twice doubles at every link. What a file expands
// to is held to a multiple of its own size (in values read; a frame or a
// mesh record counts as RECORD_COST values).
const size_t EXPANSION_FACTOR = 16;
// A floor for small files: 1000 tokens times 16 would allow only 16000 values, so the limit
// becomes 1048576. The factor takes over above 65536 tokens.
const size_t MIN_EXPANSION = size_t(1) << 20;
const size_t RECORD_COST = 16;
// Stands for "none" in three places: a triangle edge with no neighbour, the end of a chain of
// vertex copies, and a position that has not been given a normal yet. Checked indices lie below a
// 32-bit count, so they cannot equal it.
const uint32_t NO_NEIGHBOUR = 0xFFFFFFFFu;

enum eTokenType : uint8_t
{
    TOKEN_WORD,    // names, type names and numbers
    TOKEN_STRING,  // "..." without the quotes
    TOKEN_GUID,    // <...>
    TOKEN_OPEN,
    TOKEN_CLOSE,
    TOKEN_END,
};

// The text is a slice of the caller's bytes with no terminating zero. A default-built token is an
// end token, which tokenize() relies on for the last entry.
struct sToken
{
    std::string_view text;
    uint32_t line = 0;
    eTokenType type = TOKEN_END;
};

// A data object of the file, before its template gives it meaning: its
// values (tokens) in order and its child objects and references.
struct sNode
{
    std::string_view type;
    std::string_view name;
    uint32_t line = 0;
    // When set, only the name and line are filled and the type stays empty, so code that looks at
    // a child's type has to go through resolve() first.
    bool reference = false;
    // Values and children go into separate lists, so the order between them is lost: a value
    // written after a child object simply follows the earlier values.
    std::vector<uint32_t> values;  // token indices
    std::vector<std::unique_ptr<sNode>> children;
};

WString widen(std::string_view text)
{
    // The view is copied into a std::string first because it has no terminating zero of its own.
    return ANSI::toUNICODE(ANSI::String(std::string(text)));
}

WString numberText(uint64_t value)
{
    return ANSI::toUNICODE(ANSI::String(std::to_string(value)));
}

// Looks at the first character only, which is enough to tell a value from a type name while the
// structure is parsed. Whether the whole word is a number is checked later, by parseDouble() or
// dword().
bool looksNumeric(std::string_view text)
{
    const char c = text.empty() ? '\0' : text[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

bool parseDouble(std::string_view text, double& out)
{
    // std::from_chars does not accept a leading plus sign, so it is dropped here; a lone "+" then
    // leaves nothing and is refused.
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole word: "1.5x" stops at the x and is refused. On failure the
    // caller's value is left as it was.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    out = value;
    return true;
}

// Holds the state of one read. m_tokens is filled once and then only looked at, m_top owns the
// node tree and m_names points into it. Use a reader for one run() only, since nothing clears the
// tokens or rewinds the position.
class cReader
{
public:
    cReader(const char* begin, const char* end, sXFileModel& model, iRenderDevice* device, const WString& source)
        : m_begin(begin), m_end(end), m_model(model), m_device(device), m_source(source)
    {
    }

    void run()
    {
        // The order matters. Parsing keeps references into m_tokens, so the list must be complete
        // first; the limit needs the token count; and the names are indexed after the whole tree
        // is built, so a reference may name an object that comes later in the file.
        tokenize();
        m_expansionLimit = std::max(m_tokens.size() * EXPANSION_FACTOR, MIN_EXPANSION);
        parseTopLevel();
        indexNames();
        interpret();
    }

    [[noreturn]] void fail(uint32_t line, const std::string& what) const
    {
        WString text = u"Can't read the model " + m_source + u": " + widen(what);
        if (line != 0)
            text += u" (line " + numberText(line) + u")";
        Debug::raiseText(text);
    }

    const sToken& token(uint32_t index) const { return m_tokens[index]; }

    // Counts what is being built from the data against the expansion limit.
    void charge(uint32_t line, size_t values) const
    {
        // The total grows over the whole read and is never given back. A mesh with 500 values that
        // three frames refer to costs 3 x (500 + 16) = 1548, plus its sub-objects each time. It is
        // mutable so that cValues can charge through a const reader.
        m_expanded += values;
        if (m_expanded > m_expansionLimit)
            fail(line, "references expand to too much data");
    }

private:
    // ------------------------------------------------------------ tokens
    void tokenize()
    {
        const char* p = m_begin;
        uint32_t line = 1;
        auto push = [&](eTokenType type, const char* start, size_t length, uint32_t at) {
            sToken t;
            t.type = type;
            t.text = std::string_view(start, length);
            t.line = at;
            m_tokens.push_back(t);
        };
        while (p < m_end) {
            // Where char is signed, bytes above 127 are negative. The comparisons with the blank
            // below therefore cast to unsigned, or accented letters in names would be taken for
            // blanks.
            const char c = *p;
            if (c == '\n') {
                ++line;
                ++p;
            } else if (static_cast<unsigned char>(c) <= ' ' || c == ';' || c == ',') {
                ++p;  // blanks and separators: the templates' counts give the structure
            } else if (c == '#' || (c == '/' && p + 1 < m_end && p[1] == '/')) {
                // Stops on the newline without taking it, so that the main loop counts the line.
                while (p < m_end && *p != '\n')
                    ++p;
            } else if (c == '{') {
                push(TOKEN_OPEN, p, 1, line);
                ++p;
            } else if (c == '}') {
                push(TOKEN_CLOSE, p, 1, line);
                ++p;
            } else if (c == '"' || c == '<') {
                const char close = c == '"' ? '"' : '>';
                // A quoted text may run over several lines, so its first line is kept for the
                // token and for the error message. There are no escapes: a backslash in a texture
                // path is an ordinary character.
                const uint32_t at = line;
                const char* start = ++p;
                while (p < m_end && *p != close) {
                    if (*p == '\n')
                        ++line;
                    ++p;
                }
                if (p >= m_end)
                    fail(at, c == '"' ? "unterminated string" : "unterminated GUID");
                push(c == '"' ? TOKEN_STRING : TOKEN_GUID, start, static_cast<size_t>(p - start), at);
                ++p;
            } else {
                const char* start = p;
                while (p < m_end) {
                    // A single slash belongs to the word, so "a/b" is one token, while "a//b"
                    // gives the word a and leaves the rest of the line as a comment. Braces,
                    // separators and opening quotes also end a word without being taken.
                    const char d = *p;
                    if (static_cast<unsigned char>(d) <= ' ' || d == '{' || d == '}' || d == ';' || d == ',' || d == '"' ||
                        d == '<' || (d == '/' && p + 1 < m_end && p[1] == '/'))
                        break;
                    ++p;
                }
                push(TOKEN_WORD, start, static_cast<size_t>(p - start), line);
            }
        }
        // The list always ends with an end token. It keeps the list from being empty, which peek()
        // needs for its size() - 1, and gives take() a place to stop.
        sToken end;
        end.line = line;
        m_tokens.push_back(end);
    }

    // ------------------------------------------------------------ structure
    const sToken& peek(size_t ahead = 0) const
    {
        // Looking past the data gives the end token, so callers can test two tokens ahead without
        // checking the size.
        const size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
        return m_tokens[i];
    }

    const sToken& take()
    {
        // The position never moves beyond the end token, so further calls keep returning it. Loops
        // that take tokens must therefore test for TOKEN_END or they would not finish. The
        // reference stays valid because the list no longer grows after tokenize().
        const sToken& t = m_tokens[m_pos];
        if (m_pos + 1 < m_tokens.size())
            ++m_pos;
        return t;
    }

    // After the opening brace of a template definition or an unwanted block.
    void skipBlock(uint32_t line)
    {
        // Starts at 1 because the caller has already taken the opening brace; the loop ends with
        // the matching closing brace taken.
        size_t depth = 1;
        while (depth > 0) {
            const sToken& t = take();
            if (t.type == TOKEN_END)
                fail(line, "unbalanced braces: the data ends inside a block");
            if (t.type == TOKEN_OPEN)
                ++depth;
            else if (t.type == TOKEN_CLOSE)
                --depth;
        }
    }

    void skipTemplate(const sToken& keyword)
    {
        // Passes over the template's name and any identifier before its body. The definitions
        // themselves are dropped, since the load methods have the layout of the types they know
        // built in.
        while (peek().type == TOKEN_WORD || peek().type == TOKEN_GUID)
            take();
        if (take().type != TOKEN_OPEN)
            fail(keyword.line, "a template definition without a body");
        skipBlock(keyword.line);
    }

    // The type word has been taken; reads the optional name and the body.
    std::unique_ptr<sNode> parseObject(const sToken& type, size_t depth)
    {
        // Top-level objects have depth 0, so depths 0 to 127 are accepted. This also bounds the
        // recursion of indexNode(), which follows the same tree.
        if (depth >= MAX_DEPTH)
            fail(type.line, "objects nested too deep");
        auto node = std::make_unique<sNode>();
        node->type = type.text;
        node->line = type.line;
        if (peek().type == TOKEN_WORD)
            node->name = take().text;
        if (take().type != TOKEN_OPEN)
            fail(type.line, "object '" + std::string(type.text) + "' without a body");
        for (;;) {
            // The index must be noted before take() moves the position, because the node stores
            // token indices and not the tokens.
            const uint32_t index = static_cast<uint32_t>(m_pos);
            const sToken& t = take();
            switch (t.type) {
            case TOKEN_END:
                fail(node->line, "unbalanced braces: object '" + std::string(node->type) + "' is not closed");
            case TOKEN_CLOSE:
                return node;
            case TOKEN_GUID:
                break;  // the object's own identifier
            case TOKEN_STRING:
                node->values.push_back(index);
                break;
            case TOKEN_OPEN: {
                // A brace with no type word before it is a reference such as "{ Body }". The first
                // word is the name; an identifier or further words are passed over, and a nested
                // brace is refused.
                auto ref = std::make_unique<sNode>();
                ref->reference = true;
                ref->line = t.line;
                for (;;) {
                    const sToken& r = take();
                    if (r.type == TOKEN_CLOSE)
                        break;
                    if (r.type == TOKEN_END || r.type == TOKEN_OPEN)
                        fail(t.line, "malformed reference");
                    if (r.type == TOKEN_WORD && ref->name.empty())
                        ref->name = r.text;
                }
                if (ref->name.empty())
                    fail(t.line, "a reference without a name");
                node->children.push_back(std::move(ref));
                break;
            }
            case TOKEN_WORD: {
                // A word starts a child object when a brace follows, either at once ("Mesh {") or
                // after a name ("Mesh Body {"). The numeric test is needed for values in front of
                // a child: in "3 Mesh {" the 3 would otherwise be read as a type and Mesh as its
                // name.
                const bool child = !looksNumeric(t.text) &&
                                   (peek().type == TOKEN_OPEN || (peek().type == TOKEN_WORD && peek(1).type == TOKEN_OPEN));
                if (!child) {
                    node->values.push_back(index);
                } else if (t.text == "template") {
                    skipTemplate(t);
                } else {
                    node->children.push_back(parseObject(t, depth + 1));
                }
                break;
            }
            }
        }
    }

    void parseTopLevel()
    {
        for (;;) {
            // Only objects and template definitions may stand here. A brace is refused too, so
            // m_top holds no references and interpret() can use its nodes without resolve().
            const sToken& t = take();
            if (t.type == TOKEN_END)
                return;
            if (t.type != TOKEN_WORD || looksNumeric(t.text)) {
                if (t.type == TOKEN_CLOSE)
                    fail(t.line, "unbalanced braces: '}' without a block");
                fail(t.line, "unexpected '" + std::string(t.text) + "' outside any object");
            }
            if (t.text == "template")
                skipTemplate(t);
            else
                m_top.push_back(parseObject(t, 0));
        }
    }

    void indexNode(const sNode& node)
    {
        // emplace keeps the first entry, so when several objects share a name, references go to
        // the one that comes first in the file, with a parent before its children. References are
        // left out, which means a lookup ends at a real object in one step.
        if (!node.reference && !node.name.empty())
            m_names.emplace(node.name, &node);
        for (const auto& child : node.children)
            indexNode(*child);
    }

    void indexNames()
    {
        for (const auto& node : m_top)
            indexNode(*node);
    }

    const sNode& resolve(const sNode& child) const
    {
        if (!child.reference)
            return child;
        // Names are searched across the whole file, whatever the nesting, and must match exactly,
        // including case.
        auto found = m_names.find(child.name);
        if (found == m_names.end())
            fail(child.line, "unresolved reference '" + std::string(child.name) + "'");
        return *found->second;
    }

    // ------------------------------------------------------------ meaning
    class cValues
    {
    public:
        cValues(const cReader& reader, const sNode& node) : m_reader(reader), m_node(node)
        {
            // Each cursor charges the full value count of its node when it is made, so an object
            // reached through several references is paid for at every use. The cursor starts at
            // the first value, and the reads must follow the order of the file.
            reader.charge(node.line, node.values.size());
        }

        size_t remaining() const { return m_node.values.size() - m_pos; }

        void need(uint64_t count, const char* what) const
        {
            // Called before storage is sized from a count in the file, so a huge count fails here
            // and not in an allocation. Counts come as 64 bits because a product may not fit 32:
            // 1431655766 vertices times 3 would wrap to 2 and pass.
            if (count > remaining())
                m_reader.fail(m_node.line, std::string(m_node.type) + ": " + what + " go beyond the data (" +
                                               std::to_string(count) + " values needed, " + std::to_string(remaining()) +
                                               " present)");
        }

        const sToken& next(const char* what)
        {
            if (m_pos >= m_node.values.size())
                m_reader.fail(m_node.line, std::string(m_node.type) + ": " + what + " is missing");
            return m_reader.token(m_node.values[m_pos++]);
        }

        uint32_t dword(const char* what)
        {
            const sToken& t = next(what);
            double value = -1.0;
            uint64_t whole = 0;
            // Plain digits take this direct way. Forms such as "3.0", "+3" or "1e3" leave
            // characters over or fail here and go on to the floating-point reading below.
            auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), whole);
            if (t.type == TOKEN_WORD && r.ec == std::errc() && r.ptr == t.text.data() + t.text.size() &&
                whole <= 0xFFFFFFFFull)
                return static_cast<uint32_t>(whole);
            // "3.0" gives 3, while "3.5", "-1" and 4294967296 are refused. The test is written as
            // !(value >= 0.0) so that a NaN, for which comparisons are false, is refused as well
            // and never reaches the cast.
            if (t.type != TOKEN_WORD || !parseDouble(t.text, value) || !(value >= 0.0) || value > 4294967295.0 ||
                value != std::floor(value))
                m_reader.fail(t.line, std::string(m_node.type) + ": " + what + " is not a whole number 0 to 4294967295: '" +
                                          std::string(t.text) + "'");
            return static_cast<uint32_t>(value);
        }

        float real(const char* what)
        {
            const sToken& t = next(what);
            double value = 0.0;
            // Finiteness is tested on the narrowed float, since a value such as 1e39 is finite as
            // a double but too large for a float.
            if (t.type != TOKEN_WORD || !parseDouble(t.text, value) || !std::isfinite(static_cast<float>(value)))
                m_reader.fail(t.line, std::string(m_node.type) + ": " + what + " is not a finite number: '" +
                                          std::string(t.text) + "'");
            return static_cast<float>(value);
        }

        std::string_view text(const char* what)
        {
            const sToken& t = next(what);
            if (t.type != TOKEN_STRING)
                m_reader.fail(t.line, std::string(m_node.type) + ": " + what + " is not a string");
            return t.text;
        }

        void matrix(float out[16], const char* what)
        {
            need(16, what);
            for (int i = 0; i < 16; ++i)
                out[i] = real(what);
        }

    private:
        const cReader& m_reader;
        const sNode& m_node;
        size_t m_pos = 0;
    };

    static Matrix4 toMatrix(const float v[16])
    {
        return Matrix4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14],
                       v[15]);
    }

    void interpret()
    {
        // A root that the caller already has is kept, and the top-level frames and meshes are
        // added to it.
        if (!m_model.root)
            m_model.root = std::make_unique<sXFileFrame>();
        std::vector<const sNode*> path;
        // Other top-level objects, such as a Material, are not loaded by themselves; they count
        // only where a reference from another object names them.
        for (const auto& node : m_top) {
            if (node->type == "Frame")
                loadFrame(*node, *m_model.root, path);
            else if (node->type == "Mesh")
                loadMesh(*node, *m_model.root);
            else if (node->type == "AnimationSet")
                loadAnimationSet(*node);
        }
    }

    void loadFrame(const sNode& node, sXFileFrame& parent, std::vector<const sNode*>& path)
    {
        // This bounds the recursion separately from parseObject(), because references can make a
        // chain of frames deeper than the nesting in the text.
        if (path.size() >= MAX_DEPTH)
            fail(node.line, "frames nested too deep");
        // The path holds only the frames being loaded at the moment, compared by address. A frame
        // that refers back to itself is found on it and refused, while a frame named by two
        // siblings is allowed and loaded twice.
        if (std::find(path.begin(), path.end(), &node) != path.end())
            fail(node.line, "frame '" + std::string(node.name) + "' contains itself through a reference");
        charge(node.line, RECORD_COST);
        parent.frames.push_back(std::make_unique<sXFileFrame>());
        // The frame is held by a pointer, so this reference stays good while the list of its
        // parent grows.
        sXFileFrame& frame = *parent.frames.back();
        frame.name = widen(node.name);
        path.push_back(&node);
        for (const auto& child : node.children) {
            const sNode& c = resolve(*child);
            if (c.type == "Frame") {
                loadFrame(c, frame, path);
            } else if (c.type == "Mesh") {
                loadMesh(c, frame);
            } else if (c.type == "FrameTransformMatrix") {
                cValues values(*this, c);
                float m[16];
                values.matrix(m, "the frame matrix");
                // If a frame has several matrices, the last one stays.
                frame.transformation = toMatrix(m);
            }
        }
        path.pop_back();
    }

    sXFileMaterial loadMaterial(const sNode& node)
    {
        cValues v(*this, node);
        // Eleven values: four for the face colour, one for the power, three for the specular and
        // three for the emissive colour. The last two have no alpha in the file and get 1.
        v.need(11, "the material colours");
        sXFileMaterial out;
        sRDMaterial& m = out.material;
        m.diffuse.r = v.real("the face colour");
        m.diffuse.g = v.real("the face colour");
        m.diffuse.b = v.real("the face colour");
        m.diffuse.a = v.real("the face colour");
        m.power = v.real("the power");
        m.specular.r = v.real("the specular colour");
        m.specular.g = v.real("the specular colour");
        m.specular.b = v.real("the specular colour");
        m.specular.a = 1.0f;
        m.emissive.r = v.real("the emissive colour");
        m.emissive.g = v.real("the emissive colour");
        m.emissive.b = v.real("the emissive colour");
        m.emissive.a = 1.0f;
        for (const auto& child : node.children) {
            const sNode& c = resolve(*child);
            if (c.type == "TextureFilename" || c.type == "TextureFileName") {
                // The first texture name wins; the search stops after it.
                cValues t(*this, c);
                out.textureFilename = ANSI::String(std::string(t.text("the texture file name")));
                break;
            }
        }
        return out;
    }

    void loadMesh(const sNode& node, sXFileFrame& frame)
    {
        charge(node.line, RECORD_COST);
        frame.meshes.push_back(std::make_unique<sXFileMesh>());
        // The record is in the frame from the start, but its mesh is set only on the last line,
        // after all checks have passed.
        sXFileMesh& record = *frame.meshes.back();
        record.name = widen(node.name);

        // Positions and faces.
        cValues v(*this, node);
        const uint32_t vertexCount = v.dword("the vertex count");
        // Three values per vertex must be present before the positions are allocated.
        v.need(uint64_t(vertexCount) * 3, "the vertices");
        std::vector<Vector3> positions(vertexCount);
        for (Vector3& p : positions) {
            p.x = v.real("a vertex");
            p.y = v.real("a vertex");
            p.z = v.real("a vertex");
        }
        const uint32_t faceCount = v.dword("the face count");
        // A face takes at least one value, its corner count, so this bounds faceStart before the
        // exact need of each face is known.
        v.need(faceCount, "the faces");
        // Running corner totals with one extra entry: a triangle followed by a quad gives 0, 3, 7,
        // and face f owns the corners from faceStart[f] up to, but not including, faceStart[f +
        // 1].
        std::vector<uint32_t> faceStart(size_t(faceCount) + 1, 0);
        std::vector<uint32_t> corners;
        for (uint32_t f = 0; f < faceCount; ++f) {
            const uint32_t n = v.dword("a face's index count");
            if (n < 3)
                fail(node.line, "Mesh: a face with fewer than three corners");
            v.need(n, "a face's indices");
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t index = v.dword("a face index");
                // Checked once here, so the later steps index positions, texture coordinates and
                // colours by corner without testing again.
                if (index >= vertexCount)
                    fail(node.line, "Mesh: face index " + std::to_string(index) + " is not below the vertex count " +
                                        std::to_string(vertexCount));
                corners.push_back(index);
            }
            faceStart[f + 1] = static_cast<uint32_t>(corners.size());
        }

        // Sub-objects.
        const sNode* normalsNode = nullptr;
        // Of normals, texture coordinates, materials and colours only the first object counts;
        // every SkinWeights object is kept, as each describes one bone.
        const sNode* uvNode = nullptr;
        const sNode* materialsNode = nullptr;
        const sNode* colorsNode = nullptr;
        std::vector<const sNode*> skinNodes;
        for (const auto& child : node.children) {
            const sNode& c = resolve(*child);
            if (c.type == "MeshNormals" && !normalsNode)
                normalsNode = &c;
            else if (c.type == "MeshTextureCoords" && !uvNode)
                uvNode = &c;
            else if (c.type == "MeshMaterialList" && !materialsNode)
                materialsNode = &c;
            else if (c.type == "MeshVertexColors" && !colorsNode)
                colorsNode = &c;
            else if (c.type == "SkinWeights")
                skinNodes.push_back(&c);
        }

        std::vector<Vector3> normals;
        // Runs parallel to corners: entry i is the normal index for corners[i].
        std::vector<uint32_t> cornerNormals;  // per corner, when there are normals
        if (normalsNode) {
            cValues n(*this, *normalsNode);
            const uint32_t count = n.dword("the normal count");
            n.need(uint64_t(count) * 3, "the normals");
            normals.resize(count);
            for (Vector3& value : normals) {
                value.x = n.real("a normal");
                value.y = n.real("a normal");
                value.z = n.real("a normal");
            }
            const uint32_t faces = n.dword("the normal face count");
            if (faces != faceCount)
                fail(normalsNode->line, "MeshNormals: " + std::to_string(faces) + " faces for a mesh of " +
                                            std::to_string(faceCount));
            cornerNormals.reserve(corners.size());
            for (uint32_t f = 0; f < faceCount; ++f) {
                const uint32_t size = faceStart[f + 1] - faceStart[f];
                n.need(1, "the normal faces");
                // The sizes must agree face by face. With equal totals but different faces, the
                // two lists would drift apart and corners would get the normals of their
                // neighbours.
                if (n.dword("a normal face's index count") != size)
                    fail(normalsNode->line, "MeshNormals: a face's corner count differs from the mesh face");
                n.need(size, "a normal face's indices");
                for (uint32_t i = 0; i < size; ++i) {
                    const uint32_t index = n.dword("a normal index");
                    if (index >= count)
                        fail(normalsNode->line, "MeshNormals: normal index " + std::to_string(index) +
                                                    " is not below the normal count " + std::to_string(count));
                    cornerNormals.push_back(index);
                }
            }
        }

        std::vector<float> uvs;
        if (uvNode) {
            cValues t(*this, *uvNode);
            const uint32_t count = t.dword("the texture coordinate count");
            if (count != vertexCount)
                fail(uvNode->line, "MeshTextureCoords: " + std::to_string(count) + " coordinates for " +
                                       std::to_string(vertexCount) + " vertices");
            t.need(uint64_t(count) * 2, "the texture coordinates");
            // Stored flat as two floats per vertex, so vertex p has its pair at p * 2 and p * 2 +
            // 1.
            uvs.resize(size_t(count) * 2);
            for (float& value : uvs)
                value = t.real("a texture coordinate");
        }

        // Vertex colours, index then RGBA; vertices the list leaves out are white.
        std::vector<uint32_t> colors;
        if (colorsNode) {
            cValues c(*this, *colorsNode);
            const uint32_t count = c.dword("the vertex colour count");
            c.need(uint64_t(count) * 5, "the vertex colours");
            colors.assign(vertexCount, 0xFFFFFFFFu);
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t index = c.dword("a vertex colour index");
                if (index >= vertexCount)
                    fail(colorsNode->line, "MeshVertexColors: vertex index " + std::to_string(index) +
                                               " is not below the vertex count " + std::to_string(vertexCount));
                Color color;
                color.r = c.real("a vertex colour");
                color.g = c.real("a vertex colour");
                color.b = c.real("a vertex colour");
                color.a = c.real("a vertex colour");
                // A vertex listed twice keeps its last colour.
                colors[index] = color.getDXColor();
            }
        }

        // Without a material list all faces use material 0.
        std::vector<uint32_t> faceMaterial(faceCount, 0);
        if (materialsNode) {
            cValues m(*this, *materialsNode);
            const uint32_t materialCount = m.dword("the material count");
            const uint32_t indexCount = m.dword("the face index count");
            m.need(indexCount, "the material indices");
            std::vector<uint32_t> indices(indexCount);
            for (uint32_t& index : indices) {
                index = m.dword("a material index");
                if (index >= materialCount)
                    fail(materialsNode->line, "MeshMaterialList: material index " + std::to_string(index) +
                                                  " is not below the material count " + std::to_string(materialCount));
            }
            // Faces beyond the list take its last entry.
            for (uint32_t f = 0; f < faceCount; ++f)
                faceMaterial[f] = f < indexCount ? indices[f] : (indexCount > 0 ? indices[indexCount - 1] : 0);
            for (const auto& child : materialsNode->children) {
                const sNode& c = resolve(*child);
                // Materials past the stated count are ignored; too few are an error below, so a
                // checked material index always has its entry.
                if (c.type == "Material" && record.materials.size() < materialCount)
                    record.materials.push_back(loadMaterial(c));
            }
            if (record.materials.size() < materialCount)
                fail(materialsNode->line, "MeshMaterialList: " + std::to_string(materialCount) + " materials named, " +
                                              std::to_string(record.materials.size()) + " present");
            record.materialCount = materialCount;
        }

        // Triangles (fans), stable-sorted by material.
        std::vector<uint32_t> triCorners;  // corner positions in `corners`
        std::vector<uint32_t> triMaterial;
        for (uint32_t f = 0; f < faceCount; ++f) {
            // A face with n corners gives n - 2 triangles around its first corner. A quad at
            // corners 3 to 6 becomes (3, 4, 5) and (3, 5, 6). Corner positions are stored, not
            // vertex indices, because the normal is looked up by corner later.
            for (uint32_t i = faceStart[f] + 1; i + 1 < faceStart[f + 1]; ++i) {
                triCorners.push_back(faceStart[f]);
                triCorners.push_back(i);
                triCorners.push_back(i + 1);
                triMaterial.push_back(faceMaterial[f]);
            }
        }
        const uint32_t triCount = static_cast<uint32_t>(triMaterial.size());
        std::vector<uint32_t> order(triCount);
        for (uint32_t t = 0; t < triCount; ++t)
            order[t] = t;
        // Triangles of one material become neighbours, and stability keeps their file order within
        // it: materials 1, 0, 1, 0 give the order 1, 3, 0, 2.
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return triMaterial[a] < triMaterial[b]; });

        // Vertices: one per position, split where a position meets another normal.
        auto mesh = std::make_unique<cSkinMesh>(m_device);
        mesh->positions = positions;
        if (!uvs.empty())
            mesh->texcoords = uvs;
        mesh->colors = colors;
        const bool withNormals = !cornerNormals.empty();
        // A position that no face uses keeps this zero normal.
        if (withNormals)
            mesh->normals.assign(vertexCount, Vector3(0.0f, 0.0f, 0.0f));
        std::vector<uint32_t> sourceOf(vertexCount);  // position index of every vertex
        for (uint32_t i = 0; i < vertexCount; ++i)
            sourceOf[i] = i;
        // Links each position to the vertices split off from it, so that the bones can find them
        // all.
        std::vector<uint32_t> nextCopy(vertexCount, NO_NEIGHBOUR);  // chain of copies of a position
        std::vector<uint32_t> normalOf(vertexCount, NO_NEIGHBOUR);
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> copies;
        // Returns the mesh vertex for a corner, adding one when needed. The first normal that
        // meets a position takes the original vertex; another normal index gets a copy at the end,
        // found again through the (position, normal) key. A cube corner shared by three faces with
        // their own normals thus ends up as three vertices. Normals are compared by index, so
        // equal vectors under different indices still split.
        auto vertexFor = [&](uint32_t corner) -> uint32_t {
            const uint32_t p = corners[corner];
            if (!withNormals)
                return p;
            const uint32_t n = cornerNormals[corner];
            if (normalOf[p] == NO_NEIGHBOUR) {
                normalOf[p] = n;
                mesh->normals[p] = normals[n];
                return p;
            }
            if (normalOf[p] == n)
                return p;
            auto found = copies.find({p, n});
            if (found != copies.end())
                return found->second;
            // The new vertex number is the old size, so positions, normals and, where present,
            // texture coordinates and colours must each grow by one entry together.
            const uint32_t v = static_cast<uint32_t>(mesh->positions.size());
            mesh->positions.push_back(positions[p]);
            mesh->normals.push_back(normals[n]);
            if (!uvs.empty()) {
                mesh->texcoords.push_back(uvs[size_t(p) * 2]);
                mesh->texcoords.push_back(uvs[size_t(p) * 2 + 1]);
            }
            if (!colors.empty())
                mesh->colors.push_back(colors[p]);
            sourceOf.push_back(p);
            // The copy takes over the old link before the position points to the copy; the other
            // way round the earlier copies would be lost. After copies 8 and 9 of position 2 the
            // chain runs 2, 9, 8, end.
            nextCopy.push_back(nextCopy[p]);
            nextCopy[p] = v;
            copies.emplace(std::make_pair(p, n), v);
            return v;
        };
        mesh->indices.reserve(size_t(triCount) * 3);
        mesh->attributes.reserve(triCount);
        // Adjacency works on positions and not on final vertices, because two triangles that meet
        // at a hard edge use different vertex copies there and would not be seen as neighbours.
        std::vector<uint32_t> triPositions;  // position index per sorted corner, for adjacency
        triPositions.reserve(size_t(triCount) * 3);
        for (uint32_t t : order) {
            for (int k = 0; k < 3; ++k) {
                const uint32_t corner = triCorners[size_t(t) * 3 + k];
                mesh->indices.push_back(vertexFor(corner));
                triPositions.push_back(corners[corner]);
            }
            mesh->attributes.push_back(triMaterial[t]);
        }
        // Comes after the loop, when the indices and the sorted material numbers are complete.
        mesh->buildAttributeTable();

        // Adjacency: the neighbour across each edge, found through shared positions.
        record.adjacency.assign(size_t(triCount) * 3, NO_NEIGHBOUR);
        struct sEdge
        {
            uint64_t key;
            // Edge 1 of triangle 4 has slot 13, and 13 / 3 gives the triangle back. Triangles are
            // numbered in sorted order, matching mesh->indices.
            uint32_t slot;  // triangle * 3 + edge
        };
        std::vector<sEdge> edges;
        edges.reserve(size_t(triCount) * 3);
        for (uint32_t t = 0; t < triCount; ++t) {
            for (uint32_t e = 0; e < 3; ++e) {
                const uint32_t a = triPositions[size_t(t) * 3 + e];
                const uint32_t b = triPositions[size_t(t) * 3 + (e + 1) % 3];
                // The smaller position goes in the high half, so both directions of an edge give
                // the same key: 5 to 2 and 2 to 5 are both (2, 5).
                const uint64_t key = (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
                edges.push_back({key, t * 3 + e});
            }
        }
        std::sort(edges.begin(), edges.end(),
                  [](const sEdge& a, const sEdge& b) { return a.key != b.key ? a.key < b.key : a.slot < b.slot; });
        // Each pass handles one run of equal keys, from i up to but not including j: all the uses
        // of one edge.
        for (size_t i = 0; i < edges.size();) {
            size_t j = i;
            while (j < edges.size() && edges[j].key == edges[i].key)
                ++j;
            for (size_t k = i; k < j; ++k) {
                for (size_t o = i; o < j; ++o) {
                    // Takes the first use, in slot order, that belongs to another triangle. If
                    // triangles 0, 1 and 2 share an edge, 0 gets 1 and both others get 0. An edge
                    // used by one triangle alone keeps NO_NEIGHBOUR, and a triangle is never its
                    // own neighbour.
                    if (edges[o].slot / 3 != edges[k].slot / 3) {
                        record.adjacency[edges[k].slot] = edges[o].slot / 3;
                        break;
                    }
                }
            }
            i = j;
        }

        // Bones: every copy of a weighted position carries the weight.
        for (const sNode* skin : skinNodes) {
            cValues s(*this, *skin);
            cSkinMesh::sBone bone;
            bone.name = ANSI::String(std::string(s.text("the bone's frame name")));
            const uint32_t count = s.dword("the weight count");
            // After the name and count come all the vertex indices, then all the weights, then the
            // 16 matrix values; hence two reads per weight, in two loops.
            s.need(uint64_t(count) * 2 + 16, "the weights");
            std::vector<uint32_t> vertices(count);
            for (uint32_t& index : vertices) {
                index = s.dword("a weighted vertex");
                if (index >= vertexCount)
                    fail(skin->line, "SkinWeights: vertex index " + std::to_string(index) +
                                         " is not below the vertex count " + std::to_string(vertexCount));
            }
            for (uint32_t i = 0; i < count; ++i) {
                const float weight = s.real("a weight");
                // Walks from the original vertex through its copies. This needs the finished
                // chains, so the bones are loaded after the vertices are split; without it the
                // copies would stay behind when the bone moves.
                for (uint32_t v = vertices[i]; v != NO_NEIGHBOUR; v = nextCopy[v]) {
                    bone.vertices.push_back(v);
                    bone.weights.push_back(weight);
                }
            }
            float m[16];
            s.matrix(m, "the offset matrix");
            bone.offset = toMatrix(m);
            record.boneNames.push_back(bone.name);
            record.boneTransforms.push_back(bone.offset);
            // The move comes last because the name and offset are still read from the bone above.
            // The three lists grow together, so one index means the same bone in each.
            mesh->bones.push_back(std::move(bone));
        }
        record.mesh = std::move(mesh);
    }

    void loadAnimationSet(const sNode& node)
    {
        m_model.animationSets.push_back(std::make_unique<sXFileAnimationSet>());
        sXFileAnimationSet& set = *m_model.animationSets.back();
        set.name = widen(node.name);
        for (const auto& child : node.children) {
            const sNode& c = resolve(*child);
            // Children of other types are passed over.
            if (c.type == "Animation")
                loadAnimation(c, set);
        }
    }

    void loadAnimation(const sNode& node, sXFileAnimationSet& set)
    {
        set.animations.push_back(std::make_unique<sXFileAnimation>());
        sXFileAnimation& animation = *set.animations.back();
        animation.name = widen(node.name);
        for (const auto& child : node.children) {
            // A reference tells which frame the animation drives, and the last one to a Frame
            // wins. Other targets are passed over, but a name that cannot be resolved is still an
            // error. Keys and options are taken only when written directly inside the animation.
            if (child->reference) {
                const sNode& target = resolve(*child);
                if (target.type == "Frame")
                    animation.frameName = widen(child->name);
                continue;
            }
            const sNode& c = *child;
            if (c.type == "AnimationOptions") {
                cValues o(*this, c);
                animation.openClosed = o.dword("the open/closed option");
                animation.positionQuality = o.dword("the position quality");
            } else if (c.type == "AnimationKey") {
                loadKeys(c, animation);
            }
        }
        // Checked after all children, since the keys may be spread over several AnimationKey
        // objects that each add to these lists.
        if (animation.rotationKeys.empty() && animation.scaleKeys.empty() && animation.positionKeys.empty() &&
            animation.matrixKeys.empty())
            Debug::raise(u"error_xfile_no_animation", {{u"#name#", m_source}});
    }

    void loadKeys(const sNode& node, sXFileAnimation& animation)
    {
        cValues k(*this, node);
        const uint32_t type = k.dword("the key type");
        // Type 0 is rotation, 1 scale, 2 position and 4 a matrix; 3 and anything above 4 is
        // refused.
        if (type != 0 && type != 1 && type != 2 && type != 4)
            Debug::raise(u"error_xfile_unknown_key", {{u"#name#", m_source}});
        const uint32_t count = k.dword("the key count");
        // Four values for a rotation, sixteen for a matrix and three for a scale or position. The
        // file repeats this number in every key, and it has to match.
        const uint32_t expected = type == 0 ? 4 : type == 4 ? 16 : 3;
        // Each key has at least its time and value count, so this stops an impossible count early;
        // the values themselves are checked key by key.
        k.need(uint64_t(count) * 2, "the keys");
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t time = k.dword("a key time");
            const uint32_t values = k.dword("a key's value count");
            if (values != expected)
                fail(node.line, "AnimationKey: a key of type " + std::to_string(type) + " with " + std::to_string(values) +
                                    " values (" + std::to_string(expected) + " expected)");
            k.need(values, "a key's values");
            if (type == 0) {
                sXFileRotationKey key;
                key.time = time;
                key.valueCount = values;
                // The file gives w first, then x, y and z.
                key.w = k.real("a rotation");
                key.x = k.real("a rotation");
                key.y = k.real("a rotation");
                key.z = k.real("a rotation");
                animation.rotationKeys.push_back(key);
            } else if (type == 4) {
                sXFileMatrixKey key;
                key.time = time;
                key.valueCount = values;
                for (float& value : key.values)
                    value = k.real("a matrix key");
                animation.matrixKeys.push_back(key);
            } else {
                sXFileVectorKey key;
                key.time = time;
                key.valueCount = values;
                key.x = k.real("a key value");
                key.y = k.real("a key value");
                key.z = k.real("a key value");
                (type == 1 ? animation.scaleKeys : animation.positionKeys).push_back(key);
            }
        }
    }

    const char* m_begin;
    const char* m_end;
    sXFileModel& m_model;
    iRenderDevice* m_device;
    // Kept by reference for the error messages, so the caller's string must outlive the reader.
    const WString& m_source;
    std::vector<sToken> m_tokens;
    size_t m_pos = 0;
    std::vector<std::unique_ptr<sNode>> m_top;
    // Both the keys and the pointers belong to others: the text to the caller's bytes, the nodes
    // to m_top.
    std::map<std::string_view, const sNode*> m_names;
    size_t m_expansionLimit = MIN_EXPANSION;
    mutable size_t m_expanded = 0;
};
} // namespace

namespace XFile
{
// The bytes need to last only for the call, as names are converted to strings of their own. The
// device is passed on to each new cSkinMesh, and the source is used only in error messages.
void read(const void* data, size_t size, sXFileModel& model, iRenderDevice* device, const WString& source)
{
    const char* bytes = static_cast<const char*>(data);
    // The size test covers the whole header, so the format field at bytes 8 to 11 can be read
    // without another check.
    if (bytes == nullptr || size < 16 || std::memcmp(bytes, "xof ", 4) != 0)
        Debug::raiseText(u"Can't read the model " + source + u": not DirectX .x data (no \"xof \" header)");
    const std::string_view format(bytes + 8, 4);
    if (format == "bin " || format == "tzip" || format == "bzip")
        Debug::raiseText(u"Can't read the model " + source + u": binary and compressed .x files are not supported; " +
                         u"save the model as a text .x file");
    if (format != "txt ")
        Debug::raiseText(u"Can't read the model " + source + u": unknown .x format '" + widen(format) + u"'");
    // The text starts after the 16 header bytes but still on the first line, which is why the
    // token lines count from 1. Exactly 16 bytes make an empty model: only the end token, and a
    // root frame without contents if there was none.
    cReader reader(bytes + 16, bytes + size, model, device, source);
    reader.run();
}
} // namespace XFile
