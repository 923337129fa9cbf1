#include "zora/HamsterPile.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "world/ProgressHost.h"
#include "core/UIni.h"

#include <algorithm>

cGMHamsterPile::cGMHamsterPile(iUIni* ini)
{
    if (ini == nullptr)
        return;
    Utils::fromWString(m_position, ini->get(u"PILE", u"position"));
    for (int n = 1;; ++n) {
        const WString value = ini->get(u"PILE", u"offset_" + Utils::toWString(n));
        if (value.empty())
            break;
        Vector2 offset{0.0f, 0.0f};
        Utils::fromWString(offset, value);
        m_free.push_back(offset);
    }
    // The program's generator, so a seed replays the pile.
    for (size_t k = m_free.size(); k > 1; --k)
        std::swap(m_free[k - 1], m_free[static_cast<size_t>(Math::randomInt(static_cast<int>(k - 1)))]);
}

cGMHamsterPile::~cGMHamsterPile()
{
    std::list<iGMPileProduct*> products;
    products.swap(m_products);
    for (iGMPileProduct* product : products)
        delete product;
}

Vector2 cGMHamsterPile::takeSlot()
{
    if (m_free.empty())
        return m_position;
    const Vector2 offset = m_free.front();
    m_free.erase(m_free.begin());
    m_used.insert(offset);
    return m_position + offset;
}

void cGMHamsterPile::releaseSlot(const Vector2& point)
{
    const Vector2 offset = point - m_position;
    const auto used = m_used.find(offset);
    if (used == m_used.end())
        return;
    m_used.erase(used);
    m_free.push_back(offset);
}

void cGMHamsterPile::addProduct(iGMPileProduct* product)
{
    if (product != nullptr && std::find(m_products.begin(), m_products.end(), product) == m_products.end())
        m_products.push_back(product);
}

void cGMHamsterPile::removeProduct(iGMPileProduct* product)
{
    m_products.remove(product);
}

void cGMHamsterPile::popProduct()
{
    if (m_products.empty())
        return;
    iGMPileProduct* product = m_products.front();
    m_products.pop_front();
    product->setTaken();
    iGMProgressTrophies::current().addCounter(TROPHY_HAMSTER, 1);
    iGMProgressTrophies::current().checkProgress();
}
