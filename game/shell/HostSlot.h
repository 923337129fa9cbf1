#pragma once

// Where a lower layer finds the host it declared: the one the level
// installed, or else a host that answers as a field without a level would
// (made once, on first use). Each host keeps its own slot.
template <class Host, class NoLevelHost>
class cHostSlot
{
public:
    static void install(Host* host) { s_host = host; }
    static Host& current()
    {
        static NoLevelHost fallback;
        return s_host != nullptr ? *s_host : fallback;
    }

private:
    static inline Host* s_host = nullptr;
};
