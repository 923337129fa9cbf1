/*
 * Steps a point straight towards its target, landing on it exactly instead of overshooting.
 */
#include "shell/MoveTowards.h"

bool moveTowards(Vector2& point, const Vector2& target, float step)
{
    Vector2 way = target - point;
    if (way.length() > step) {
        way.normalize();
        point += way * step;
        return false;
    }
    point = target;
    return true;
}
