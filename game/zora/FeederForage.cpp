/*
 * Runs a trough that queues fruit, shows it in slot pictures and a fill bar, and keeps one working
 * animal. Fruit enters at the back through loadForage and leaves from the front through takeItems,
 * but hasItems agrees only when the animal is ready too. The animal comes from a creator
 * registered under the configured kind, and process keeps trying to create it until that succeeds.
 * The same per-frame call starts the owning factory once it reports that it can produce.
 */
#include "zora/FeederForage.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/CurveController.h"
#include "shell/GameLog.h"
#include "shell/ItemKinds.h"
#include "shell/PictureHL.h"
#include "shell/ProgressDiscrete.h"
#include "ui/TmpPanel.h"
#include "world/ObjectHost.h"
#include "world/ObjectManager.h"
#include "world/Terrain.h"
#include "zora/Factory.h"
#include "zora/FarmIni.h"
#include "zora/Slave.h"
#include "shell/Switch.h"

#include <algorithm>
#include <map>

namespace
{
// A function-local static is built on first use, so registerSlave also works when called while
// another source file's statics are being initialised.
std::map<WString, cGMFeederForage::SlaveCreator>& slaveCreators()
{
    static std::map<WString, cGMFeederForage::SlaveCreator> creators;
    return creators;
}
} // namespace

// Kinds are stored and looked up in lower case, so "Donkey" and "donkey" are one entry. A second
// creator for a kind replaces the first, and null removes the entry.
void cGMFeederForage::registerSlave(const WString& kind, SlaveCreator creator)
{
    if (creator != nullptr)
        slaveCreators()[kind.lower()] = creator;
    else
        slaveCreators().erase(kind.lower());
}

cGMFeederForage::SlaveCreator cGMFeederForage::findSlaveCreator(const WString& kind)
{
    const auto found = slaveCreators().find(kind.lower());
    return found != slaveCreators().end() ? found->second : nullptr;
}

cGMFeederForage::cGMFeederForage(cComponent* parent) : iGMFeeder(parent)
{
    m_item_type = ITEM_NONE;
    m_panel = new UI::cTmpPanel(this);
    pinChild(m_panel, true);
    // The container is never loaded from a file: shown here.
    Shell::switchOn(m_panel);
    m_back = new cPictureHL(m_panel);
    m_panel->pinChild(m_back, true);
    m_fill = new cProgressDiscrete(m_panel);
    m_panel->pinChild(m_fill, true);
    setMainPicture(m_back);
    m_click = new cCurveControllerSimple(m_panel, true, u"", false);
    Shell::switchOn(this);
}

cGMFeederForage::~cGMFeederForage()
{
    Shell::switchOff(this);
    setMainPicture(nullptr);
    // The member is cleared first, so getSlave already returns null if anything asks during the
    // deletion.
    iGMSlave* slave = m_slave;
    m_slave = nullptr;
    if (slave == nullptr)
        return;
    // On the field the object manager takes the animal off and deletes it.
    // While the manager itself goes it deletes every object, the animal
    // among them (maybe already): the feeder leaves it alone. Without a
    // manager the animal is the feeder's alone.
    cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (objects == nullptr) {
        delete slave;
        return;
    }
    // The search compares pointers without touching the animal, which may already be gone.
    const std::vector<iGMTerrainObject*>& field = objects->getObjects();
    if (std::find(field.begin(), field.end(), slave) != field.end())
        objects->removeObject(slave, true);
}

void cGMFeederForage::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, section);
    dropObjectPictures();
    const WString back = FarmIni::getText(ini, section, u"pic_back");
    if (!back.empty())
        m_back->loadUIni(ini, back);
    const WString fill = FarmIni::getText(ini, section, u"pic_fill");
    if (!fill.empty())
        m_fill->loadUIni(ini, fill);
    m_curves = FarmIni::getText(ini, section, u"curves_container");
    m_appear_set = FarmIni::getText(ini, section, u"item_appear_curve_set");
    m_click_set = FarmIni::getText(ini, section, u"on_click_curve_set");
    // A negative value is raised to 0 before the cast; -1 cast directly would become 4294967295.
    m_capacity = static_cast<uint32_t>(std::max<int32_t>(0, FarmIni::getInt(ini, section, u"capacity", 0)));
    m_item_type = ITEM_NONE;
    m_slave_kind = FarmIni::getText(ini, section, u"slave").lower();
    // A wrong kind is logged but kept. Without a creator registered for it, createSlave makes no
    // animal.
    if (m_slave_kind != u"donkey" && m_slave_kind != u"hamster")
        GameLog::write(LOG_ERROR, u"cGMFeederForage - " + ini->getName() + u" [" + section + u"] slave: \"" +
                                      m_slave_kind + u"\" is neither donkey nor hamster");

    const WString itemSection = FarmIni::getText(ini, section, u"pic_item");
    // Indexed by item type, so loadForage can pick a texture directly. A blank entry leaves the
    // slot picture's own texture in place.
    for (size_t item = 0; item < m_textures.size(); ++item) {
        const WString& name = cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item));
        m_textures[item] = itemSection.empty() || name.empty() ? WString() : ini->get(itemSection, name);
    }
    const std::vector<Vector2> slots = FarmIni::getPointList(ini, section, u"off_items");
    // Starts at the number of existing pictures, so loading again adds only missing slots: with 4
    // pictures and 6 points it makes slots 4 and 5. Both vectors grow together, so one index
    // serves a picture and its curves.
    for (size_t i = m_items.size(); i < slots.size(); ++i) {
        cPictureHL* picture = FarmIni::makeSlotPicture(m_panel, ini, itemSection, slots[i], i);
        m_items.push_back(picture);
        m_appear.push_back(new cCurveControllerSimple(picture, true, u"", false));
    }
    setPosition(FarmIni::getPair(ini, section, u"position", getPosition()));

    m_entrance = FarmIni::getPair(ini, u"COMMON", u"slave_entrance_pos", m_entrance);
    m_eat = FarmIni::getPair(ini, u"COMMON", u"slave_eat_pos", m_eat);
    m_work = FarmIni::getPair(ini, u"COMMON", u"slave_work_pos", m_work);
    m_work_curve = FarmIni::getText(ini, u"COMMON", u"slave_work_curve");
    showFill();
}

cGMFactory* cGMFeederForage::getFactory() const
{
    // Also null when the owner is something other than a factory.
    return dynamic_cast<cGMFactory*>(getOwner());
}

Vector2 cGMFeederForage::ownerPosition() const
{
    const iGMTerrainObject* owner = getOwner();
    // Without an owner the trough's own position serves as the base for the animal's points.
    return owner != nullptr ? owner->getPosition() : getPosition();
}

Vector2 cGMFeederForage::getSlaveEntrancePos() const
{
    return ownerPosition() + m_entrance;
}

Vector2 cGMFeederForage::getSlaveEatPos() const
{
    return ownerPosition() + m_eat;
}

Vector2 cGMFeederForage::getSlaveWorkPos() const
{
    return ownerPosition() + m_work;
}

void cGMFeederForage::createSlave()
{
    if (m_slave != nullptr)
        return;
    const SlaveCreator creator = findSlaveCreator(m_slave_kind);
    // Not final: process calls again on the next frame, so a creator registered later is still
    // found.
    if (creator == nullptr)
        return;
    // The terrain panel is preferred. Failing that, the owner's parent is used if it is a panel,
    // and otherwise the creator receives null.
    UI::cPanel* parent = cGMTerrain::getInstance();
    if (parent == nullptr && getOwner() != nullptr)
        parent = dynamic_cast<UI::cPanel*>(getOwner()->getParent());
    m_slave = creator(parent, this);
    if (m_slave == nullptr)
        return;
    m_slave->setPosition(getSlaveEatPos());
    // Being in the manager's list is what lets the destructor find the animal there and have it
    // removed.
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->addObject(m_slave);
}

void cGMFeederForage::showFill()
{
    // Guards the division when no capacity is set. With 3 fruits and a capacity of 12 the bar gets
    // 0.25.
    const float fraction =
        m_capacity > 0 ? static_cast<float>(m_fruits.size()) / static_cast<float>(m_capacity) : 0.0f;
    m_fill->setProgress(fraction);
}

bool cGMFeederForage::canAcceptForage(int32_t item)
{
    return ItemKinds::isFruit(item) && m_fruits.size() < m_capacity;
}

// Checks neither room nor kind, so the caller must do that first, through canAcceptForage or as
// loadFields does.
void cGMFeederForage::loadForage(int32_t item)
{
    const size_t before = m_fruits.size();
    m_fruits.push_back(item);
    showFill();
    // The old size is the new fruit's slot: with 2 fruits held, the third uses slot 2. Fruit
    // beyond the last slot counts but has no picture.
    if (before < m_items.size()) {
        cPictureHL* picture = m_items[before];
        if (item >= 0 && static_cast<size_t>(item) < m_textures.size() && !m_textures[item].empty())
            picture->setTextureName(m_textures[item], 0);
        Shell::switchOn(picture);
        m_appear[before]->loadCurves(m_curves, m_appear_set);
    }
}

bool cGMFeederForage::hasItems(uint32_t n)
{
    // The animal is required even for n = 0.
    return m_fruits.size() >= n && m_slave != nullptr && m_slave->isReadyToWork();
}

void cGMFeederForage::takeItems(uint32_t n)
{
    // Asking for more than is held empties the trough.
    for (uint32_t i = 0; i < n && !m_fruits.empty(); ++i)
        m_fruits.pop_front();
    showFill();
    // Visible slots follow the count: 5 fruits less 2 leave 3, so slots 3 and up are hidden.
    for (size_t i = m_fruits.size(); i < m_items.size(); ++i)
        m_items[i]->hide();
}

void cGMFeederForage::wakeSlave()
{
    // An animal that is ready is not asked again, and an empty trough wakes nobody.
    if (m_slave != nullptr && !m_slave->isReadyToWork() && !m_fruits.empty())
        m_slave->requestWork();
}

void cGMFeederForage::startWork()
{
    if (m_slave != nullptr)
        m_slave->startWork();
}

void cGMFeederForage::stopWork()
{
    if (m_slave != nullptr)
        m_slave->stopWork();
}

void cGMFeederForage::process()
{
    createSlave();
    iGMTerrainObject::process();
    m_back->setHighLight(isHighlighted());
    // Checked every frame because loadForage does not start the factory, and the animal may become
    // ready long after the fruit arrived.
    if (iGMObjectHost::current().isNormalMode() && !m_fruits.empty())
        if (cGMFactory* factory = getFactory())
            if (factory->canStartProduction())
                factory->setState(cGMFactory::STATE_PRODUCING);
}

int32_t cGMFeederForage::playClickAnim()
{
    // Ends a click animation still running, so a quick second click starts it afresh.
    m_click->finish();
    m_click->loadCurves(m_curves, m_click_set);
    return iGMTerrainObject::playClickAnim();
}

void cGMFeederForage::saveFields(sByteStream& out) const
{
    // Written as a signed 32-bit value because loadFields reads it back as one; the two must
    // change together.
    out.writeValue(static_cast<int32_t>(m_fruits.size()));
    for (int32_t item : m_fruits)
        out.writeValue(item);
}

bool cGMFeederForage::loadFields(sByteStream& in)
{
    // Comes before any early return, so a refused record does not hold up the animal's creation.
    createSlave();
    int32_t count = 0;
    if (!in.readWhole(count))
        return false;
    // The count is checked against the room and the bytes left before any
    // fruit is read, so a damaged record builds nothing out of bounds.
    if (count < 0 || static_cast<uint32_t>(count) > m_capacity ||
        static_cast<uint64_t>(count) * sizeof(int32_t) > in.left()) {
        GameLog::write(LOG_WARNING, u"cGMFeederForage::load - a count of " + Utils::toWString(count) +
                                        u" does not fit the trough or the record; it stays empty");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t item = ITEM_NONE;
        if (!in.readWhole(item))
            return false;
        if (!ItemKinds::isFruit(item)) {
            GameLog::write(LOG_WARNING, u"cGMFeederForage::load - item " + Utils::toWString(item) +
                                            u" is no fruit; the rest of the trough is dropped");
            return false;
        }
        // Appends to the queue, so the capacity check above relies on the trough being empty when
        // the read starts.
        loadForage(item);
    }
    return true;
}
