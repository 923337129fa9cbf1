// campaigncurve: prints the campaign's difficulty curve from the readable
// data sources, one row per level, so a change to the level table, a recipe
// or a price can be judged against its neighbours before anyone plays it.
//
//   campaigncurve [--check] [--starts <folder>] [--results <file>] <Game config folder>
//   (data/config/Game; the starts: tests/game/starts; the results: what
//   scripts/measure_needs.sh writes)
//
// After the rows it checks the target rules (rules()) and prints whether
// each holds; with --check a broken rule makes the exit status 3.
//
// The money column models a player at the expert pace who spends nothing.
// With --starts it reads instead the purse a whole run of the automatic
// player held at each day's start: the "purse" line of day-NN.txt in the
// folder (the recorded starts the tests begin later days from); a day
// without a file keeps the model, marked '~'.
//
// With --results it reads the results of the full and the restricted runs
// of the automatic player (see readResults) and counts per band the
// objects a day cannot be won without; the rule "needs" asks every band
// from NEEDS_FROM on to add one.
//
// It reads Tasks/tasks.workbook/Tasks.tsv and Unlock.tsv, the factories in
// Objects/*.ini (a [FACTORY] section with its recipe and tray) and the shop
// in Shop/sh_products.ini. It stands alone on purpose: it reads the UTF-8
// sources, not the built data, and needs no part of the game.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// From the band beginning at this level on, every band holds a day that
// cannot be won without an object no band before needed (the results of
// the restricted runs, --results).
constexpr int NEEDS_FROM = 31;

// The money of a new player's profile.
constexpr long START_MONEY = 200;

// A spike: work per minute this much above the mean of its neighbours.
constexpr double SPIKE_FACTOR = 1.25;
constexpr int SPIKE_NEIGHBOURS = 3;

// The target the campaign's data is held to (see rules()).
// Work per minute rises band by band (bands of BAND levels) from the second
// band on, and the last band asks at least RISE times the second's.
constexpr int BAND = 10;
constexpr double RISE = 1.5;
// No day longer than this many seconds.
constexpr long LONGEST_DAY = 1200;
// The expert's share of the day: about two thirds on the first level,
// tightening (never loosening by more than rounding) to at most
// LAST_EXPERT_SHARE on the last.
constexpr double FIRST_EXPERT_SHARE = 0.6;
constexpr double LAST_EXPERT_SHARE = 0.56;
constexpr double SHARE_SLACK = 0.005;
// From this level on every level brings something new.
constexpr int NEW_FROM = 27;
// On this level the dearest product still costs at least the day's reward.
constexpr int MONEY_LEVEL = 40;
// The last level asks the deepest chains together, at night, with the most
// thieves.
const char* const FINALE_GOODS[] = {"veer", "coconut_icecream", "roasted_coffee"};

struct sError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(s);
    while (std::getline(in, cell, sep))
        out.push_back(cell);
    if (!s.empty() && s.back() == sep)
        out.emplace_back();
    return out;
}

std::vector<std::string> readLines(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw sError("cannot read " + path.string());
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A whole number cell; empty counts as 0, anything else is an error that
// names the file and the cell rather than a silently wrong curve.
long toInt(const std::string& text, const std::string& where)
{
    std::string t = trim(text);
    if (t.empty())
        return 0;
    size_t used = 0;
    long v = 0;
    try {
        v = std::stol(t, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != t.size())
        throw sError(where + ": not a whole number: \"" + t + "\"");
    return v;
}

// A tab-separated sheet: '#' lines are notes, the first other line names the
// columns.
struct sSheet
{
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    static sSheet load(const fs::path& path)
    {
        sSheet sheet;
        for (const std::string& line : readLines(path)) {
            if (trim(line).empty() || line[0] == '#')
                continue;
            std::vector<std::string> cells = split(line, '\t');
            for (std::string& c : cells)
                c = trim(c);
            if (sheet.header.empty())
                sheet.header = cells;
            else
                sheet.rows.push_back(cells);
        }
        if (sheet.header.empty())
            throw sError(path.string() + ": no header row");
        return sheet;
    }

    int column(const std::string& name, const fs::path& path) const
    {
        auto it = std::find(header.begin(), header.end(), name);
        if (it == header.end())
            throw sError(path.string() + ": no column " + name);
        return int(it - header.begin());
    }
};

std::string cell(const std::vector<std::string>& row, size_t i)
{
    return i < row.size() ? row[i] : std::string();
}

// An ini source: [sections] of key = "value" lines, // comments.
using tSection = std::map<std::string, std::string>;
using tIni = std::map<std::string, tSection>;

tIni loadIni(const fs::path& path)
{
    tIni ini;
    tSection* current = nullptr;
    for (const std::string& raw : readLines(path)) {
        std::string line = trim(raw);
        if (line.empty() || line.rfind("//", 0) == 0 || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t end = line.find(']');
            if (end == std::string::npos)
                throw sError(path.string() + ": broken section line: " + line);
            current = &ini[trim(line.substr(1, end - 1))];
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || !current)
            continue;
        std::string value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        (*current)[trim(line.substr(0, eq))] = value;
    }
    return ini;
}

std::string get(const tIni& ini, const std::string& section, const std::string& key)
{
    auto s = ini.find(section);
    if (s == ini.end())
        return {};
    auto k = s->second.find(key);
    return k == s->second.end() ? std::string() : k->second;
}

// ---------------------------------------------------------------- recipes
struct sRecipe
{
    std::string file;
    std::map<std::string, long> inputs;
    long count = 1;
};

class cRecipes
{
public:
    void load(const fs::path& objects)
    {
        std::vector<fs::path> files;
        if (!fs::is_directory(objects))
            throw sError("no folder " + objects.string());
        for (const auto& e : fs::directory_iterator(objects))
            if (e.is_regular_file() && e.path().extension() == ".ini")
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            tIni ini = loadIni(f);
            std::string recipe = get(ini, "FACTORY", "recipe");
            if (recipe.empty())
                continue;
            const std::string where = f.filename().string();
            std::string product = get(ini, get(ini, "FACTORY", "tray"), "item_type");
            if (product.empty())
                throw sError(where + ": the factory's tray names no product");
            auto sec = ini.find(recipe);
            if (sec == ini.end() || sec->second.empty())
                throw sError(where + ": no recipe section " + recipe);
            sRecipe r;
            r.file = where;
            for (const auto& [good, n] : sec->second)
                r.inputs[good] = toInt(n, where + " [" + recipe + "] " + good);
            std::string count = get(ini, "FACTORY", "production_count");
            r.count = count.empty() ? 1 : toInt(count, where + " production_count");
            if (r.count <= 0)
                throw sError(where + ": production_count must be positive");
            if (m_recipes.count(product))
                throw sError(where + ": " + product + " is also made by " + m_recipes[product].file);
            m_recipes[product] = r;
        }
    }

    // Raw harvests and carries behind one unit of a good: a good no factory
    // makes is one; a factory good is its inputs, per unit produced.
    double rawUnits(const std::string& good) { return walk(good).raw; }

    // Factory steps behind the good: 0 for a raw good.
    int depth(const std::string& good) { return walk(good).depth; }

private:
    struct sCost
    {
        double raw = 1;
        int depth = 0;
    };

    sCost walk(const std::string& good)
    {
        auto known = m_done.find(good);
        if (known != m_done.end())
            return known->second;
        auto r = m_recipes.find(good);
        if (r == m_recipes.end())
            return m_done[good] = sCost{};
        if (!m_open.insert(good).second)
            throw sError("the recipes go round in a circle through " + good);
        sCost c{0, 0};
        for (const auto& [input, n] : r->second.inputs) {
            sCost in = walk(input);
            c.raw += double(n) * in.raw;
            c.depth = std::max(c.depth, in.depth);
        }
        c.raw /= double(r->second.count);
        c.depth += 1;
        m_open.erase(good);
        return m_done[good] = c;
    }

    std::map<std::string, sRecipe> m_recipes;
    std::map<std::string, sCost> m_done;
    std::set<std::string> m_open;
};

// ---------------------------------------------------------------- shop
struct sProduct
{
    std::string name;
    long cost = 0;
};

// The products the shop's tabs offer with a price, in tab order; a product
// is priced by its first cost (what the first one of its kind costs).
std::vector<sProduct> loadShop(const fs::path& path)
{
    tIni ini = loadIni(path);
    std::vector<sProduct> out;
    for (const auto& [section, keys] : ini) {
        if (section.rfind("TAB_", 0) != 0)
            continue;
        auto p = keys.find("product");
        if (p == keys.end())
            continue;
        for (std::string name : split(p->second, ',')) {
            name = trim(name);
            std::string cost = get(ini, name, "cost");
            if (name.empty() || cost.empty())
                continue;
            out.push_back({name, toInt(split(cost, ',').front(), path.filename().string() + " [" + name + "] cost")});
        }
    }
    return out;
}

// ---------------------------------------------------------------- levels
struct sLevel
{
    int number = 0;
    std::vector<std::pair<std::string, long>> goods;
    double raw = 0;
    double perMinute = 0;
    int depth = 0;
    long rewardExpert = 0;
    long day = 0;
    // What the level brings that no level before it did (unlocks, a pair
    // of chains asked together, more thieves than ever); empty for none.
    std::vector<std::string> news;
    long expert = 0;
    long thieves = 0;
    long night = 0;
    std::vector<std::string> unlocks;
    long money = 0;
    // The money column is the modelled one (no played purse for the day).
    bool modelled = true;
    sProduct dearest;
    bool spike = false;
};

std::string minutes(long seconds)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", seconds / 60, seconds % 60);
    return buf;
}

std::string number(double v)
{
    char buf[32];
    if (std::fabs(v - std::round(v)) < 1e-9)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string join(const std::vector<std::string>& parts, const char* sep)
{
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : sep) + p;
    return out;
}

// The purse of each recorded day start in the folder (day-NN.txt, its
// "purse <n>" line), by day.
std::map<int, long> readPurses(const fs::path& folder)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw sError("cannot read the starts folder " + folder.string());
    std::map<int, long> purses;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        int day = 0;
        char tail = 0;
        if (std::sscanf(name.c_str(), "day-%d.tx%c", &day, &tail) != 2 || tail != 't' || name.size() != 10)
            continue;
        // A folder, pipe or device of the name would not read as a file
        // (a pipe would never end).
        if (!entry.is_regular_file(error))
            throw sError(name + " is not a file");
        bool found = false;
        for (const std::string& line : readLines(entry.path())) {
            if (line.rfind("purse ", 0) != 0)
                continue;
            purses[day] = toInt(line.substr(6), name + " purse");
            found = true;
            break;
        }
        if (!found)
            throw sError(name + " holds no purse line");
    }
    return purses;
}

struct sRule
{
    explicit sRule(const char* ruleName, bool always = false) : name(ruleName), applies(always) {}
    const char* name;
    // False where the table is too short for the rule (the fixture's).
    bool applies = false;
    bool holds = false;
    std::string detail;
};

// ---------------------------------------------------------------- needs
// The results of the full and the restricted runs of the automatic player
// (TK_CAMPAIGN_RESULTS): one line a day played, tab separated: the day, the
// bars of its player ("none" for the full one, else what it was barred
// from: one of BARS, or several joined by commas), won or lost, and two
// numbers (the clock used and the day's time). '#' lines are notes.
//
// The automatic player's bars (TK_CAMPAIGN_BARRED): a word none of them
// names is refused, since it would count as an object of its own and
// could make a band seem to add one.
const std::set<std::string> BARS = {"helper", "storage", "factories", "dog", "stall"};

bool knownBars(const std::string& bars)
{
    if (bars == "none")
        return true;
    for (const std::string& word : split(bars, ','))
        if (BARS.count(trim(word)) == 0)
            return false;
    return true;
}

struct sResult
{
    int day = 0;
    std::string bars;
    bool won = false;
};

std::vector<sResult> readResults(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        throw sError("cannot read the results file " + path.string());
    std::vector<sResult> results;
    int number = 0;
    for (const std::string& line : readLines(path)) {
        ++number;
        if (trim(line).empty() || line[0] == '#')
            continue;
        const std::string where = path.filename().string() + " line " + std::to_string(number);
        const std::vector<std::string> cells = split(line, '\t');
        if (cells.size() < 3)
            throw sError(where + ": expected day, bars and won or lost");
        sResult r;
        r.day = int(toInt(cells[0], where + " day"));
        r.bars = trim(cells[1]);
        const std::string outcome = trim(cells[2]);
        if (r.day <= 0 || r.bars.empty() || (outcome != "won" && outcome != "lost"))
            throw sError(where + ": expected day, bars and won or lost: \"" + line + "\"");
        if (!knownBars(r.bars))
            throw sError(where + ": bars \"" + r.bars + "\" name none of " +
                         join(std::vector<std::string>(BARS.begin(), BARS.end()), ", "));
        r.won = outcome == "won";
        results.push_back(r);
    }
    return results;
}

// What each day cannot be won without: the bars of every restricted player
// that played the day and lost it each time, on a day the full player won.
std::map<int, std::set<std::string>> needsByDay(const std::vector<sResult>& results)
{
    std::set<int> wonByFull;
    std::map<int, std::map<std::string, bool>> everWon;
    for (const sResult& r : results) {
        if (r.bars == "none") {
            if (r.won)
                wonByFull.insert(r.day);
        }
        else
            everWon[r.day][r.bars] = everWon[r.day][r.bars] || r.won;
    }
    std::map<int, std::set<std::string>> needs;
    for (const auto& [day, bars] : everWon)
        for (const auto& [bar, won] : bars)
            if (!won && wonByFull.count(day) != 0)
                needs[day].insert(bar);
    return needs;
}

// Per band: which days played, and per object the days that need it.
struct sBandNeeds
{
    int first = 0, last = 0;
    bool played = false;
    std::map<std::string, std::vector<int>> days;
    // Objects no band before needed.
    std::vector<std::string> added;
};

std::vector<sBandNeeds> bandNeeds(const std::vector<sLevel>& levels, const std::vector<sResult>& results)
{
    const std::map<int, std::set<std::string>> needs = needsByDay(results);
    std::vector<sBandNeeds> bands;
    std::set<std::string> before;
    for (size_t b = 0; b < levels.size(); b += BAND) {
        sBandNeeds band;
        band.first = levels[b].number;
        band.last = levels[std::min(levels.size(), b + BAND) - 1].number;
        for (const sResult& r : results)
            band.played = band.played || (r.day >= band.first && r.day <= band.last);
        for (const auto& [day, objects] : needs)
            if (day >= band.first && day <= band.last)
                for (const std::string& object : objects)
                    band.days[object].push_back(day);
        for (const auto& [object, days] : band.days)
            if (before.insert(object).second)
                band.added.push_back(object);
        bands.push_back(band);
    }
    return bands;
}

void printNeeds(const std::vector<sBandNeeds>& bands)
{
    std::printf("\nneeded, per band: the days the full player won and a player barred from the object lost\n");
    for (const sBandNeeds& band : bands) {
        std::vector<std::string> parts;
        for (const auto& [object, days] : band.days) {
            std::vector<std::string> numbers;
            for (int day : days)
                numbers.push_back(std::to_string(day));
            parts.push_back(object + " " + std::to_string(days.size()) + " (" + join(numbers, ", ") + ")");
        }
        std::printf("  %2d-%2d  %s%s\n", band.first, band.last,
                    !band.played ? "not played" : parts.empty() ? "nothing" : join(parts, ", ").c_str(),
                    band.added.empty() ? "" : ("; new: " + join(band.added, ", ")).c_str());
    }
}

// needs: every band from NEEDS_FROM on adds an object its days cannot be
// won without; n/a without results or without such a band.
sRule needsRule(const std::vector<sBandNeeds>* bands)
{
    sRule r("needs");
    if (bands == nullptr)
        return r;
    std::vector<std::string> none;
    for (const sBandNeeds& band : *bands)
        if (band.first >= NEEDS_FROM) {
            r.applies = true;
            if (band.added.empty())
                none.push_back(std::to_string(band.first) + "-" + std::to_string(band.last) +
                               (band.played ? "" : " (not played)"));
        }
    r.holds = none.empty();
    r.detail = "every band from " + std::to_string(NEEDS_FROM) + " on needs an object no band before needed" +
               (none.empty() ? "" : "; none new in " + join(none, ", "));
    return r;
}

std::vector<sLevel> buildCurve(const fs::path& root)
{
    const fs::path tasksPath = root / "Tasks/tasks.workbook/Tasks.tsv";
    const fs::path unlockPath = root / "Tasks/tasks.workbook/Unlock.tsv";
    sSheet tasks = sSheet::load(tasksPath);
    sSheet unlock = sSheet::load(unlockPath);
    cRecipes recipes;
    recipes.load(root / "Objects");
    std::vector<sProduct> shop = loadShop(root / "Shop/sh_products.ini");

    const int cTask = tasks.column("Task", tasksPath);
    const int cRewardExpert = tasks.column("reward_expert", tasksPath);
    const int cTime = tasks.column("time", tasksPath);
    const int cExpert = tasks.column("time_expert", tasksPath);

    std::vector<sLevel> levels;
    for (const auto& row : tasks.rows) {
        sLevel l;
        const std::string where = tasksPath.filename().string() + " level " + cell(row, cTask);
        l.number = int(toInt(cell(row, cTask), where));
        l.rewardExpert = toInt(cell(row, cRewardExpert), where + " reward_expert");
        l.day = toInt(cell(row, cTime), where + " time");
        l.expert = toInt(cell(row, cExpert), where + " time_expert");
        if (l.number <= 0 || l.day <= 0)
            throw sError(where + ": needs a level number and a day's length above 0");
        for (size_t c = size_t(cExpert) + 1; c < tasks.header.size(); ++c) {
            long n = toInt(cell(row, c), where + " " + tasks.header[c]);
            if (n <= 0)
                continue;
            l.goods.emplace_back(tasks.header[c], n);
            l.raw += double(n) * recipes.rawUnits(tasks.header[c]);
            l.depth = std::max(l.depth, recipes.depth(tasks.header[c]));
        }
        l.perMinute = l.raw * 60.0 / double(l.day);
        levels.push_back(l);
    }

    // The unlock sheet: the first level that marks a thing makes it available.
    const int uTask = unlock.column("Task", unlockPath);
    const int uNight = unlock.column("Night", unlockPath);
    const int uThiefs = unlock.column("Thiefs", unlockPath);
    const std::set<std::string> LEVEL_COLUMNS = {"Task", "Night", "Thiefs", "Comics", "Helpers"};
    std::map<std::string, long> unlockLevel;
    std::map<long, const std::vector<std::string>*> unlockRow;
    for (const auto& row : unlock.rows) {
        long level = toInt(cell(row, uTask), unlockPath.filename().string() + " Task");
        unlockRow[level] = &row;
        for (size_t c = 0; c < unlock.header.size(); ++c) {
            if (LEVEL_COLUMNS.count(unlock.header[c]) || cell(row, c).empty())
                continue;
            auto [it, fresh] = unlockLevel.emplace(unlock.header[c], level);
            if (!fresh)
                it->second = std::min(it->second, level);
        }
    }

    long money = START_MONEY;
    for (sLevel& l : levels) {
        auto row = unlockRow.find(l.number);
        if (row != unlockRow.end()) {
            const std::string where = unlockPath.filename().string() + " level " + std::to_string(l.number);
            l.night = toInt(cell(*row->second, uNight), where + " Night");
            l.thieves = toInt(cell(*row->second, uThiefs), where + " Thiefs");
        }
        for (size_t c = 0; c < unlock.header.size(); ++c) {
            auto u = unlockLevel.find(unlock.header[c]);
            if (u != unlockLevel.end() && u->second == l.number)
                l.unlocks.push_back(unlock.header[c]);
        }
        l.money = money;
        for (const sProduct& p : shop) {
            auto u = unlockLevel.find(p.name);
            long from = u == unlockLevel.end() ? 0 : u->second;
            if (from <= l.number && p.cost > l.dearest.cost)
                l.dearest = p;
        }
        money += l.rewardExpert;
    }

    // A chain is a factory good; a pair of chains asked together for the
    // first time is something new to plan, as are unlocks and a night of
    // more thieves than any before.
    std::set<std::pair<std::string, std::string>> pairs;
    long mostThieves = 0;
    for (sLevel& l : levels) {
        for (const std::string& u : l.unlocks)
            l.news.push_back(u);
        for (size_t a = 0; a < l.goods.size(); ++a)
            for (size_t b = a + 1; b < l.goods.size(); ++b) {
                const std::string& x = l.goods[a].first;
                const std::string& y = l.goods[b].first;
                if (recipes.depth(x) == 0 || recipes.depth(y) == 0)
                    continue;
                if (pairs.insert(std::minmax(x, y)).second)
                    l.news.push_back(x + "+" + y);
            }
        if (l.thieves > mostThieves) {
            mostThieves = l.thieves;
            l.news.push_back(std::to_string(l.thieves) + " thieves");
        }
    }

    for (size_t i = 0; i < levels.size(); ++i) {
        double sum = 0;
        int n = 0;
        for (int d = -SPIKE_NEIGHBOURS; d <= SPIKE_NEIGHBOURS; ++d) {
            long j = long(i) + d;
            if (d == 0 || j < 0 || j >= long(levels.size()))
                continue;
            sum += levels[size_t(j)].perMinute;
            ++n;
        }
        levels[i].spike = n > 0 && levels[i].perMinute > SPIKE_FACTOR * sum / n;
    }
    return levels;
}

std::string fixed(double v, const char* format = "%.2f")
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::vector<double> bandMeans(const std::vector<sLevel>& levels)
{
    std::vector<double> means;
    for (size_t b = 0; b < levels.size(); b += BAND) {
        size_t e = std::min(levels.size(), b + BAND);
        double sum = 0;
        for (size_t i = b; i < e; ++i)
            sum += levels[i].perMinute;
        means.push_back(sum / double(e - b));
    }
    return means;
}

double expertShare(const sLevel& l) { return double(l.expert) / double(l.day); }

const sLevel* levelNumbered(const std::vector<sLevel>& levels, int number)
{
    for (const sLevel& l : levels)
        if (l.number == number)
            return &l;
    return nullptr;
}

// The target rules over the curve, each with what it found.
std::vector<sRule> rules(const std::vector<sLevel>& levels)
{
    std::vector<sRule> out;
    {
        sRule r("rise");
        const std::vector<double> means = bandMeans(levels);
        r.applies = means.size() >= 3;
        if (r.applies) {
            r.holds = means.back() >= RISE * means[1];
            std::vector<std::string> falls;
            for (size_t b = 2; b < means.size(); ++b)
                if (means[b] < means[b - 1]) {
                    r.holds = false;
                    falls.push_back("band " + std::to_string(b * BAND + 1) + " below the one before");
                }
            r.detail = "last band " + fixed(means.back() / means[1]) + " times the second (at least " + fixed(RISE) +
                       ")" + (falls.empty() ? "" : "; " + join(falls, ", "));
        }
        out.push_back(r);
    }
    {
        sRule r("spikes", true);
        std::vector<std::string> spikes;
        for (const sLevel& l : levels)
            if (l.spike)
                spikes.push_back(std::to_string(l.number));
        r.holds = spikes.empty();
        r.detail = spikes.empty() ? "none" : "at " + join(spikes, ", ");
        out.push_back(r);
    }
    {
        sRule r("day", true);
        std::vector<std::string> longer;
        long longest = 0;
        for (const sLevel& l : levels) {
            longest = std::max(longest, l.day);
            if (l.day > LONGEST_DAY)
                longer.push_back(std::to_string(l.number));
        }
        r.holds = longer.empty();
        r.detail = "longest " + minutes(longest) + " (at most " + minutes(LONGEST_DAY) + ")" +
                   (longer.empty() ? "" : "; longer at " + join(longer, ", "));
        out.push_back(r);
    }
    {
        sRule r("expert", !levels.empty());
        if (r.applies) {
            const double first = expertShare(levels.front());
            const double last = expertShare(levels.back());
            std::vector<std::string> looser;
            for (size_t i = 1; i < levels.size(); ++i)
                if (expertShare(levels[i]) > expertShare(levels[i - 1]) + SHARE_SLACK)
                    looser.push_back(std::to_string(levels[i].number));
            r.holds = first >= FIRST_EXPERT_SHARE && last <= LAST_EXPERT_SHARE && looser.empty();
            r.detail = "share of the day " + fixed(first) + " first (at least " + fixed(FIRST_EXPERT_SHARE) + "), " +
                       fixed(last) + " last (at most " + fixed(LAST_EXPERT_SHARE) + ")" +
                       (looser.empty() ? "" : "; looser than the level before at " + join(looser, ", "));
        }
        out.push_back(r);
    }
    {
        sRule r("new");
        std::vector<std::string> same;
        for (const sLevel& l : levels)
            if (l.number >= NEW_FROM) {
                r.applies = true;
                if (l.news.empty())
                    same.push_back(std::to_string(l.number));
            }
        r.holds = same.empty();
        r.detail = "every level from " + std::to_string(NEW_FROM) + " on brings something new" +
                   (same.empty() ? "" : "; nothing new at " + join(same, ", "));
        out.push_back(r);
    }
    {
        sRule r("money");
        if (const sLevel* l = levelNumbered(levels, MONEY_LEVEL)) {
            r.applies = true;
            r.holds = l->dearest.cost >= l->rewardExpert;
            r.detail = "on level " + std::to_string(MONEY_LEVEL) + " the dearest product " +
                       (l->dearest.name.empty() ? "(none)" : l->dearest.name) + " costs " +
                       std::to_string(l->dearest.cost) + ", the day pays " + std::to_string(l->rewardExpert);
        }
        out.push_back(r);
    }
    {
        sRule r("finale");
        if (!levels.empty()) {
            const sLevel& last = levels.back();
            long most = 0;
            for (const sLevel& l : levels)
                most = std::max(most, l.thieves);
            std::vector<std::string> missing;
            for (const char* good : FINALE_GOODS) {
                bool known = false;
                for (const sLevel& l : levels)
                    for (const auto& [name, n] : l.goods)
                        known = known || name == good;
                bool asked = false;
                for (const auto& [name, n] : last.goods)
                    asked = asked || name == good;
                r.applies = r.applies || known;
                if (known && !asked)
                    missing.push_back(good);
            }
            r.holds = missing.empty() && last.night == 1 && last.thieves == most;
            r.detail = "the last level " + std::string(last.night == 1 ? "at night" : "by day") + ", " +
                       std::to_string(last.thieves) + " thieves (most " + std::to_string(most) + ")" +
                       (missing.empty() ? "" : "; does not ask " + join(missing, ", "));
        }
        out.push_back(r);
    }
    return out;
}

// The money column from the played purses: each level's recorded start
// where there is one, the first level's a new player's money.
void usePurses(std::vector<sLevel>& levels, const std::map<int, long>& purses)
{
    for (sLevel& l : levels) {
        const auto purse = purses.find(l.number);
        if (purse != purses.end())
            l.money = purse->second;
        if (purse != purses.end() || l.number == 1)
            l.modelled = false;
    }
}

void print(const std::vector<sLevel>& levels, bool played, const std::vector<sRule>& ruled)
{
    std::printf("The campaign's curve, one row per level.\n"
                "raw: harvests and carries the goal takes (a factory good counted as its inputs, recursively);\n"
                "work/min: raw per minute of the day; depth: factory steps of the goal's deepest good (raw 0);\n"
                "kinds: different goods asked; thf: thieves; night: 1 when night falls; day, expert: m:ss;\n");
    if (played)
        std::printf("money: the purse a whole run of the automatic player held at the start (its recorded starts;\n"
                    "~: none recorded, a player at the expert pace who spends nothing), against the dearest\n");
    else
        std::printf("money: what a player winning every level before at the expert pace holds at the start\n"
                    "(a new player's %ld plus each reward_expert; spending is not modelled), against the dearest\n",
                    START_MONEY);
    std::printf("product the shop then offers (its first price); *: work/min more than %.0f%% above the mean of\n"
                "the %d levels before and after.\n\n",
                (SPIKE_FACTOR - 1.0) * 100.0, SPIKE_NEIGHBOURS);
    std::printf("%3s %5s %5s %6s %8s %5s %5s %3s %5s %6s %5s  %-26s %s | %s\n", "lvl", "raw", "day", "expert",
                "work/min", "depth", "kinds", "thf", "night", "money", "price", "dearest", "goods", "unlocks");
    for (const sLevel& l : levels) {
        std::vector<std::string> goods;
        for (const auto& [name, n] : l.goods)
            goods.push_back(std::to_string(n) + " " + name);
        std::string tail = join(goods, ", ");
        if (!l.unlocks.empty())
            tail += " | " + join(l.unlocks, ", ");
        const std::string money = std::to_string(l.money) + (played && l.modelled ? "~" : "");
        std::printf("%3d %5s %5s %6s %7.2f%c %5d %5zu %3ld %5ld %6s %5ld  %-26s %s\n", l.number,
                    number(l.raw).c_str(), minutes(l.day).c_str(), minutes(l.expert).c_str(), l.perMinute,
                    l.spike ? '*' : ' ', l.depth, l.goods.size(), l.thieves, l.night, money.c_str(), l.dearest.cost,
                    l.dearest.name.c_str(), tail.c_str());
    }
    std::printf("\nwork/min by band:");
    const std::vector<double> means = bandMeans(levels);
    for (size_t b = 0; b < means.size(); ++b) {
        size_t e = std::min(levels.size(), (b + 1) * BAND);
        std::printf("  %d-%d %.2f", levels[b * BAND].number, levels[e - 1].number, means[b]);
    }
    std::printf("\nexpert share of the day:");
    for (size_t b = 0; b < levels.size(); b += BAND)
        std::printf("  %d %.2f", levels[b].number, expertShare(levels[b]));
    std::printf("  %d %.2f\n", levels.back().number, expertShare(levels.back()));
    std::printf("\nnew from level %d on:\n", NEW_FROM);
    for (const sLevel& l : levels)
        if (l.number >= NEW_FROM)
            std::printf("%3d %s\n", l.number, l.news.empty() ? "-" : join(l.news, ", ").c_str());
    std::printf("\nrules:\n");
    for (const sRule& r : ruled)
        std::printf("  %-7s %-7s %s\n", r.name, !r.applies ? "n/a" : r.holds ? "holds" : "BROKEN",
                    r.applies ? r.detail.c_str() : "");
}
} // namespace

int main(int argc, char** argv)
{
    bool check = false;
    std::string starts, results, root;
    bool usage = argc < 2;
    for (int i = 1; i < argc && !usage; ++i) {
        const std::string word = argv[i];
        if (word == "--check" && !check)
            check = true;
        else if (word == "--starts" && starts.empty() && i + 1 < argc - 1)
            starts = argv[++i];
        else if (word == "--results" && results.empty() && i + 1 < argc - 1)
            results = argv[++i];
        else if (i == argc - 1 && word.rfind("--", 0) != 0)
            root = word;
        else
            usage = true;
    }
    if (usage || root.empty()) {
        std::fprintf(stderr,
                     "usage: %s [--check] [--starts <recorded starts, e.g. tests/game/starts>] "
                     "[--results <results of the restricted runs>] <Game config folder, e.g. data/config/Game>\n",
                     argc > 0 ? argv[0] : "campaigncurve");
        return 2;
    }
    try {
        std::vector<sLevel> levels = buildCurve(root);
        if (levels.empty())
            throw sError("the level table has no levels");
        if (!starts.empty())
            usePurses(levels, readPurses(starts));
        std::vector<sRule> ruled = rules(levels);
        std::vector<sBandNeeds> needs;
        if (!results.empty())
            needs = bandNeeds(levels, readResults(results));
        ruled.push_back(needsRule(results.empty() ? nullptr : &needs));
        print(levels, !starts.empty(), ruled);
        if (!results.empty())
            printNeeds(needs);
        // --check: a broken rule fails the run (3), for a test over the
        // shipped table.
        if (check) {
            std::vector<std::string> broken;
            for (const sRule& r : ruled)
                if (r.applies && !r.holds)
                    broken.push_back(r.name);
            if (!broken.empty()) {
                std::fprintf(stderr, "campaigncurve: rules broken: %s\n", join(broken, ", ").c_str());
                return 3;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "campaigncurve: %s\n", e.what());
        return 1;
    }
    return 0;
}
