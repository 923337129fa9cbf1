#include "progression/SkillManager.h"

#include "shell/ByteStream.h"
#include "shell/Statistics.h"

#include <algorithm>

cSkillManager::cSkillManager() = default;

cSkillManager::~cSkillManager() = default;

void cSkillManager::activate(int)
{
}

void cSkillManager::addPoints(float value)
{
    points += value;
    if (cStatistics* statistics = cStatistics::getInstance())
        statistics->addRating(int(value));
}

bool cSkillManager::isReady(int) const
{
    return false;
}

void cSkillManager::update(float dt)
{
    for (float& t : skillTime)
        t = std::max(t - dt, 0.0f);
}

void cSkillManager::refresh()
{
}

void cSkillManager::save(sByteStream& out) const
{
    out.writeValue(points);
    out.writeValue(activeHelperSkill);
    for (float t : skillTime)
        out.writeValue(t);
}

void cSkillManager::load(sByteStream& in)
{
    in.readValue(points);
    in.readValue(activeHelperSkill);
    for (float& t : skillTime)
        in.readValue(t);
}
