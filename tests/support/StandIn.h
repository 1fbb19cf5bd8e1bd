#pragma once

#include "ServiceSlot.h"

namespace testsupport {

// Puts a test's stand-in in front of a platform service while it lives,
// e.g. `StandIn dialogsIn(belvor::userDialogs(), scriptedDialogs)`.
template <class Service> class StandIn {
public:
    StandIn(belvor::ServiceSlot<Service>& slot, Service& standIn) : m_slot(slot) {
        m_slot.setStandIn(&standIn);
    }
    ~StandIn() { m_slot.setStandIn(nullptr); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

private:
    belvor::ServiceSlot<Service>& m_slot;
};

} // namespace testsupport
