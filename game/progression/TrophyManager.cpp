/*
 * Keeps the trophy counters of a player and turns their changes into earned trophies and notices.
 * Game events change counters through addCounter and setCounter; checkProgress then compares each
 * counter with its value at the previous check, announces the steps passed and calls earn at the
 * goal. Rules that need no counter call earn directly. Notices go through host(), which falls back
 * to a silent object when no level is attached. The state is loaded on construction and saved on
 * destruction.
 */
#include "progression/TrophyManager.h"

#include "core/Convert.h"
#include "core/StringUtils.h"
#include "core/UIni.h"
#include "progression/LevelTaskManager.h"
#include "resources/ResourceManager.h"
#include "resources/StringManager.h"
#include "shell/ByteStream.h"
#include "shell/ItemKinds.h"
#include "shell/ObjectTypes.h"
#include "shell/Prefs.h"
#include "shell/Statistics.h"
#include "shell/UserData.h"
#include "world/FieldHost.h"
#include "world/ObjectHost.h"
#include "world/UpgradeManager.h"

#include <algorithm>
#include <climits>

// Static, so the browse position outlives any one manager object.
int cGMTrophyManager::ms_debugTrophy = 0;
int32_t cGMTrophyManager::ms_debugStep = 0;

namespace
{
// The front end: no notice shows.
class cNoLevelTrophyHost final : public iGMTrophyHost
{
public:
    void queueNotice(const sTrophyNotice&) override {}
    void dismissNotice() override {}
};

// Lets host() return a reference in every case, so callers need no null check.
cNoLevelTrophyHost g_noHost;

} // namespace

cGMTrophyManager::cGMTrophyManager(cComponent* parent) : cComponent(parent)
{
    iUIni* ini = iResourceManager::getInstance()->getUIni(CONFIG_FILE);
    cComponent::loadUIni(ini, u"COMMON");
    // The config fills goals, steps and presence, while load() fills counters and earned flags.
    // Neither touches the other's fields, so changed goals in the ini also apply to an existing
    // profile.
    loadConfig(ini);
    load();
    show();
    enable();
    activate();
}

cGMTrophyManager::~cGMTrophyManager()
{
    hide();
    disable();
    deactivate();
    // Changes since the last save live only in memory, so this call carries them over to the next
    // manager.
    save();
}

iGMTrophyHost& cGMTrophyManager::host() const
{
    return m_host != nullptr ? *m_host : g_noHost;
}

void cGMTrophyManager::loadConfig(iUIni* ini)
{
    for (int t = 0; t < TROPHY_TYPE_COUNT; ++t)
        loadTrophy(ini, t);
}

void cGMTrophyManager::loadTrophy(iUIni* ini, int trophy)
{
    sTrophy& entry = trophies[trophy];
    const WString section = cGMTypeNames::ms_trophy_types.getName(eTrophyType(trophy));
    entry.present = ini->hasSection(section);
    // Cleared first, so that loading again replaces the steps instead of appending them twice.
    entry.steps.clear();
    if (!entry.present)
        return;
    unsigned value = 0;
    // The number is parsed as unsigned and capped before the cast: 4000000000 becomes 2147483647
    // and not a negative goal.
    entry.value = int32_t(std::min<unsigned>(Utils::fromWString(value, ini->get(section, u"value")), INT32_MAX));
    // Reading stops at the first missing or empty key: with step_1, step_2 and step_4 present,
    // only the first two are taken.
    for (int n = 1;; ++n) {
        const WString text = ini->get(section, u"step_" + Utils::toWString(n));
        if (text.empty())
            break;
        unsigned step = 0;
        entry.steps.push_back(int32_t(std::min<unsigned>(Utils::fromWString(step, text), INT32_MAX)));
    }
}

// Used by earn and checkProgress to hold back notices. A trophy in this list is still earned and
// added to newlyEarned like the others.
bool cGMTrophyManager::isSettledAtLevelEnd(int trophy)
{
    switch (trophy) {
    case TROPHY_PURPOSEFUL_FARMER:
    case TROPHY_NOVICE:
    case TROPHY_APPRENTICE:
    case TROPHY_GRANDMASTER:
    case TROPHY_RUNNING_FARMER:
    case TROPHY_CAREFUL_CATTLEMAN:
    case TROPHY_FASTEST_FILLER:
        return true;
    default:
        return false;
    }
}

void cGMTrophyManager::getTexts(int trophy, int value, int cur, int max, bool earnedText, WString& name,
                                WString& description) const
{
    // For an id out of range both output strings stay as the caller passed them.
    if (trophy < 0 || trophy >= TROPHY_TYPE_COUNT)
        return;
    const WString key = cGMTypeNames::ms_trophy_types.getName(eTrophyType(trophy)).lower();
    const WString nameKey = key + u"_name";
    // An earned trophy gets its earned text even when earnedText is false, as in a step notice for
    // a goal already reached.
    const WString textKey = key + (earnedText || earned[trophy] ? u"_earned" : u"_not_earned");
    iStringManager* strings = iStringManager::getInstance();
    // Without a string manager the keys themselves serve as the texts.
    name = strings != nullptr ? strings->get(nameKey) : nameKey;
    description = strings != nullptr ? strings->get(textKey) : textKey;
    description = Utils::stringReplaceAll(description, u"{value}", Utils::toWString(value));
    description = Utils::stringReplaceAll(description, u"{cur}", Utils::toWString(cur));
    description = Utils::stringReplaceAll(description, u"{max}", Utils::toWString(max));
}

// Expects a valid trophy id, as it indexes the table directly. The best value ever reached stands
// for "{max}"; for a step notice cur is the threshold passed, not the counter.
void cGMTrophyManager::queueNotice(int trophy, int cur, bool earnedNotice)
{
    sTrophyNotice notice;
    notice.trophy = trophy;
    notice.earned = earnedNotice;
    const sTrophy& entry = trophies[trophy];
    getTexts(trophy, entry.value, cur, entry.best, earnedNotice, notice.name, notice.description);
    host().queueNotice(notice);
}

void cGMTrophyManager::earn(int trophy)
{
    // The earned check makes repeated calls harmless, so rules may call this whenever their
    // condition holds, and the statistics count the trophy once. Presence in the ini is not asked
    // here, so a direct rule can earn a trophy without a section.
    if (trophy < 0 || trophy >= TROPHY_TYPE_COUNT || earned[trophy])
        return;
    earned[trophy] = true;
    newTrophies = true;
    newlyEarned.push_back(eTrophyType(trophy));
    if (cStatistics* statistics = cStatistics::getInstance())
        statistics->addTrophy(eTrophyType(trophy));
    if (iGMObjectHost::current().isPlaying() && !isSettledAtLevelEnd(trophy))
        queueNotice(trophy, trophies[trophy].current, true);
}

void cGMTrophyManager::checkProgress()
{
    for (int t = 0; t < TROPHY_TYPE_COUNT; ++t) {
        sTrophy& entry = trophies[t];
        if (!entry.present)
            continue;
        // Only a rise counts. Going from 4 to 10 with steps 5, 10 and 20 announces 5 and 10, and a
        // goal of 10 is earned in the same pass. The lower bound is exclusive, so a step reached
        // exactly last time is not announced again.
        if (entry.previous < entry.current) {
            if (iGMObjectHost::current().isPlaying() && !isSettledAtLevelEnd(t))
                for (int32_t step : entry.steps)
                    if (entry.previous < step && step <= entry.current)
                        queueNotice(t, step, false);
            if (entry.current >= entry.value)
                earn(t);
        }
        // Also follows a counter downwards, so that after a reset the steps are announced afresh
        // on the next climb.
        entry.previous = entry.current;
    }
}

void cGMTrophyManager::addCounter(eTrophyType trophy, int32_t amount)
{
    if (trophy < 0 || trophy >= TROPHY_TYPE_COUNT)
        return;
    // Summed in 64 bits and clamped, as the 32-bit sum could overflow: 2147483000 plus 1000 stays
    // at 2147483647.
    const int64_t sum = int64_t(trophies[trophy].current) + amount;
    setCounter(trophy, int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

void cGMTrophyManager::setCounter(eTrophyType trophy, int32_t value)
{
    if (trophy < 0 || trophy >= TROPHY_TYPE_COUNT)
        return;
    sTrophy& entry = trophies[trophy];
    entry.current = value;
    // A reset lowers current but not best. previous is left alone on purpose of the next
    // checkProgress, which needs the old value to see the change.
    entry.best = std::max(entry.best, value);
}

void cGMTrophyManager::onLevelStarted()
{
    cattlemanSpoiled = false;
    fillerSpoiled = false;
    // Only the list for this level is emptied; the earned flags and newTrophies stay.
    newlyEarned.clear();
}

void cGMTrophyManager::onLevelWon()
{
    addCounter(TROPHY_NOVICE, 1);
    addCounter(TROPHY_APPRENTICE, 1);
    // "Save 3000 coins. Saved so far: ..." counts the most the player has
    // held at the end of a won day, the day's reward paid; the money cheat
    // still adds its thousand on top. Without this nothing in play fed the
    // money trophies and their texts said nothing was saved.
    for (eTrophyType saver : {TROPHY_MONEY_SAVER, TROPHY_RICH_MAN})
        setCounter(saver, std::max(trophies[saver].current, cUserData::currentBalance()));
    // The limit is inclusive: with a value of 30, 25 left earns the trophy and 31 does not.
    if (const cGMLevelTaskManager* goals = cGMLevelTaskManager::getInstance())
        if (goals->getCurrentGoal().timeLeft <= float(trophies[TROPHY_RUNNING_FARMER].value))
            earn(TROPHY_RUNNING_FARMER);
    // Must follow the win and money counters above, which are judged only here. The trophies below
    // are earned by rule and need no check.
    checkProgress();
    const int level = cUserData::currentLevel();
    // Inclusive, so level 9 itself already settles the animal trophies.
    if (level >= ANIMAL_TROPHY_LEVEL) {
        if (!fillerSpoiled)
            earn(TROPHY_FASTEST_FILLER);
        if (!cattlemanSpoiled)
            earn(TROPHY_CAREFUL_CATTLEMAN);
    }
    // The campaign table's last level is the final one, in either mode: free
    // play's shorter table ends on a level that finishes nothing.
    if (const cGMLevelTaskManager* goals = cGMLevelTaskManager::getInstance())
        if (goals->getCampaignLevelCount() > 0 && level == goals->getCampaignLevelCount())
            earn(TROPHY_PURPOSEFUL_FARMER);
}

void cGMTrophyManager::onLevelFailed()
{
    // Falling to 0 on a loss makes both trophies count wins in a row; best still remembers the
    // longest run.
    setCounter(TROPHY_NOVICE, 0);
    setCounter(TROPHY_APPRENTICE, 0);
    if (cUserData::currentLevel() >= ANIMAL_TROPHY_LEVEL) {
        if (!fillerSpoiled)
            earn(TROPHY_FASTEST_FILLER);
        if (!cattlemanSpoiled)
            earn(TROPHY_CAREFUL_CATTLEMAN);
    }
}

void cGMTrophyManager::onNightStarted()
{
    nightFlag = true;
    theftFlag = false;
    setCounter(TROPHY_NIGHT_HARVESTER, 0);
}

void cGMTrophyManager::onNightEnded()
{
    nightFlag = false;
    // Cleared at both ends of the night, so harvests never add up across nights. Nothing is lost
    // here, since countChainTask checks progress after each addition.
    setCounter(TROPHY_NIGHT_HARVESTER, 0);
    const cGMLevelTaskManager* goals = cGMLevelTaskManager::getInstance();
    // A level without thieves leaves the hunter counters as they are: its nights neither extend
    // nor break a run.
    if (goals != nullptr && goals->getThiefs(cUserData::currentLevel()) != 0) {
        for (eTrophyType hunter : {TROPHY_HUNTER, TROPHY_NIGHT_HUNTER, TROPHY_SILENT_HUNTER}) {
            // Read before the flag is cleared below. Three quiet nights bring each counter to 3,
            // and a fourth with a theft puts it back to 0.
            if (theftFlag)
                setCounter(hunter, 0);
            else
                addCounter(hunter, 1);
        }
    }
    theftFlag = false;
    checkProgress();
}

void cGMTrophyManager::checkUpgradeMaster()
{
    const cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance();
    for (int upgrade = 0; upgrade < UPGRADE_TYPE_COUNT; ++upgrade)
        if (upgrades == nullptr || !upgrades->isBought(upgrade))
            return;
    earn(TROPHY_UPGRADE_MASTER);
}

void cGMTrophyManager::addCheatMoney()
{
    addCounter(TROPHY_MONEY_SAVER, 1000);
    addCounter(TROPHY_RICH_MAN, 1000);
    checkProgress();
}

void cGMTrophyManager::countChainTask()
{
    addCounter(TROPHY_CHAIN_MAKER, 1);
    addCounter(TROPHY_CHAIN_MASTER, 1);
    if (nightFlag)
        addCounter(TROPHY_NIGHT_HARVESTER, 1);
    checkProgress();
}

void cGMTrophyManager::countRun(eTrophyType silver, eTrophyType gold, bool reset)
{
    for (eTrophyType trophy : {silver, gold}) {
        // A reset leaves previous untouched. If a run of 5 is reset and one more is counted, the
        // next check sees 5 and 1, finds no rise and brings previous down to 1.
        if (reset)
            setCounter(trophy, 0);
        else
            addCounter(trophy, 1);
    }
    if (!reset)
        checkProgress();
}

void cGMTrophyManager::countBucketTask(bool reset)
{
    countRun(TROPHY_SILVER_BUCKET, TROPHY_GOLD_BUCKET, reset);
}

void cGMTrophyManager::countBagTask(bool reset)
{
    countRun(TROPHY_SILVER_BAG, TROPHY_GOLD_BAG, reset);
}

void cGMTrophyManager::countCollected(eItemType item)
{
    // The tests are separate, so one item can feed its own trophy and also one of the last pair.
    // Within that pair a factory product takes precedence over a fruit.
    if (item == ITEM_SHELL)
        addCounter(TROPHY_COLLECTOR_SHELLS, 1);
    if (item == ITEM_FRUIT_ICECREAM || item == ITEM_COCONUT_ICECREAM)
        addCounter(TROPHY_CANDY, 1);
    if (item == ITEM_YARN)
        addCounter(TROPHY_WEAVER, 1);
    if (item == ITEM_CHICKEN)
        addCounter(TROPHY_JOLLY_SHEPHERD, 1);
    if (ItemKinds::isFactoryProduct(item))
        addCounter(TROPHY_EXCELLENT_SELLER, 1);
    else if (ItemKinds::isFruit(item))
        addCounter(TROPHY_BEAUTIFUL_HERBARIUM, 1);
    checkProgress();
}

void cGMTrophyManager::checkMadFarmer()
{
    const iGMFieldHost& field = iGMFieldHost::current();
    if (field.countObjects(OBJECT_TYPE_ANIMAL_GOAT) > 0 && field.countObjects(OBJECT_TYPE_ANIMAL_SHEEP) > 0 &&
        field.countObjects(OBJECT_TYPE_ANIMAL_PEACOCK) > 0 &&
        (field.countObjects(OBJECT_TYPE_ANIMAL_CHICKEN) > 0 || field.countObjects(OBJECT_TYPE_ANIMAL_POULT) > 0))
        earn(TROPHY_MAD_FARMER);
}

void cGMTrophyManager::checkFactoryTycoon()
{
    // Relies on the factory types being consecutive in the enum, with both ends included. The
    // first type missing from the field ends the check.
    for (int type = OBJECT_TYPE_FIRST_FACTORY; type <= OBJECT_TYPE_LAST_FACTORY; ++type)
        if (iGMFieldHost::current().countObjects(type) == 0)
            return;
    earn(TROPHY_FACTORY_TYCOON);
}

void cGMTrophyManager::spoilTrophy(eTrophyType trophy)
{
    // The flags are read when the level ends, won or lost, and cleared when the next one starts. A
    // trophy earned earlier is not taken back.
    if (trophy == TROPHY_CAREFUL_CATTLEMAN)
        cattlemanSpoiled = true;
    else if (trophy == TROPHY_FASTEST_FILLER)
        fillerSpoiled = true;
}

void cGMTrophyManager::countSkillUse(bool helperSkill)
{
    addCounter(helperSkill ? TROPHY_INVALUABLE_EXPERIENCE : TROPHY_FASTER_THAN_THE_WIND, 1);
    checkProgress();
}

void cGMTrophyManager::save() const
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr)
        return;
    sByteStream out;
    // The record holds bare values without names or a version, so the order and sizes must match
    // load() and RECORD_SIZE: 38 trophies of 13 bytes and the flag make 495. Adding or moving a
    // trophy shifts what existing profiles hold.
    for (int t = 0; t < TROPHY_TYPE_COUNT; ++t) {
        out.writeValue(earned[t]);
        out.writeValue(trophies[t].current);
        // previous is stored too, so that steps already announced are not announced again after a
        // reload.
        out.writeValue(trophies[t].previous);
        out.writeValue(trophies[t].best);
    }
    out.writeValue(newTrophies);
    prefs->set(PROFILE_KEY, out.data(), out.size());
}

void cGMTrophyManager::load()
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr || !prefs->hasKey(PROFILE_KEY))
        return;
    std::vector<uint8_t> chunk(prefs->getSize(PROFILE_KEY));
    // Fewer bytes than the buffer holds may arrive, so the stream is sized by the count returned.
    const unsigned got = prefs->get(PROFILE_KEY, chunk.data(), unsigned(chunk.size()));
    // Whatever lies beyond the record (a newer or damaged chunk) is not read.
    sByteStream in(chunk.data(), std::min<uint32_t>(got, RECORD_SIZE));
    for (int t = 0; t < TROPHY_TYPE_COUNT; ++t) {
        in.readValue(earned[t]);
        in.readValue(trophies[t].current);
        in.readValue(trophies[t].previous);
        in.readValue(trophies[t].best);
    }
    in.readValue(newTrophies);
}

void cGMTrophyManager::debugShowNextTrophy()
{
    if (!iGMObjectHost::current().isPlaying())
        return;
    // Wraps from the last trophy to the first. The notice claims the trophy is earned, but the
    // earned state does not change.
    ms_debugTrophy = (ms_debugTrophy + 1) % TROPHY_TYPE_COUNT;
    queueNotice(ms_debugTrophy, trophies[ms_debugTrophy].current, true);
    host().dismissNotice();
}

void cGMTrophyManager::debugShowPrevTrophy()
{
    if (!iGMObjectHost::current().isPlaying())
        return;
    // The count is added before subtracting so the remainder cannot go negative: from 0 this gives
    // 37.
    ms_debugTrophy = (ms_debugTrophy + TROPHY_TYPE_COUNT - 1) % TROPHY_TYPE_COUNT;
    queueNotice(ms_debugTrophy, trophies[ms_debugTrophy].current, true);
    host().dismissNotice();
}

void cGMTrophyManager::debugShowNextStep()
{
    debugShowStep(1);
}

void cGMTrophyManager::debugShowPrevStep()
{
    debugShowStep(-1);
}

// Walks from the browse position to the next step above (direction 1) or
// below (-1) the step shown last, moving on to the following (preceding)
// trophy when its own steps run out, for at most one full round.
void cGMTrophyManager::debugShowStep(int direction)
{
    if (!iGMObjectHost::current().isPlaying())
        return;
    ms_debugTrophy = std::clamp(ms_debugTrophy, 0, TROPHY_TYPE_COUNT - 1);
    // One pass more than there are trophies, so the starting trophy is visited again with a fresh
    // step position. If it alone has steps, 5 and 10, and 10 was shown last, the final pass finds
    // 5.
    for (int round = 0; round <= TROPHY_TYPE_COUNT; ++round) {
        const sTrophy& entry = trophies[ms_debugTrophy];
        bool found = false;
        int32_t chosen = 0;
        if (entry.present) {
            for (int32_t step : entry.steps) {
                // Picks the closest step on the wanted side, so the steps need not be sorted. With
                // 5, 10 and 20 and 10 shown last, forward finds 20 and backward finds 5.
                const bool beyond = direction > 0 ? step > ms_debugStep : step < ms_debugStep;
                const bool nearer = direction > 0 ? step < chosen : step > chosen;
                if (beyond && (!found || nearer)) {
                    chosen = step;
                    found = true;
                }
            }
        }
        if (found) {
            ms_debugStep = chosen;
            queueNotice(ms_debugTrophy, chosen, false);
            host().dismissNotice();
            return;
        }
        ms_debugTrophy = (ms_debugTrophy + TROPHY_TYPE_COUNT + direction) % TROPHY_TYPE_COUNT;
        // The next trophy is entered from its low end going forward and from its high end going
        // back, so its first or last step comes up.
        ms_debugStep = direction > 0 ? 0 : INT32_MAX;
    }
}
