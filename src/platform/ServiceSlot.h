#pragma once

#include <QtGlobal>

namespace belvor {

// Where a platform service is found: the program installs the real one once,
// and a test may put its own stand-in in front of it.
template <class Service> class ServiceSlot {
public:
    Service& get() const {
        Service* s = m_current ? m_current : m_real;
        Q_ASSERT_X(s, "ServiceSlot", "no service installed");
        return *s;
    }
    // The caller keeps ownership; null removes the stand-in.
    void setStandIn(Service* s) { m_current = s; }
    void setReal(Service* s) { m_real = s; }

private:
    Service* m_real = nullptr;
    Service* m_current = nullptr;
};

} // namespace belvor
