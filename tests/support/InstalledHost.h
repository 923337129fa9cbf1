#pragma once

// Installs an object as the host a lower layer asks for the scope of a test,
// and restores the answers of no level when the scope ends (also on an early
// return of a failed assertion).
//
//     auto goals = std::make_unique<cGMLevelTaskManager>();
//     InstalledHost<iGMProgressGoal> goal(goals.get());
template <class Host>
class InstalledHost
{
public:
    explicit InstalledHost(Host* host) { Host::install(host); }
    ~InstalledHost() { Host::install(nullptr); }
    InstalledHost(const InstalledHost&) = delete;
    InstalledHost& operator=(const InstalledHost&) = delete;
};
