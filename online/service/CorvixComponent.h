#pragma once

#include <string>

#include "online/service/CorvixObserver.h"

//! A service component: the observer that receives its results, the game's
//! service id and the logged-in user's id. Reports without an observer are
//! dropped.
class CorvixComponent
{
public:
    CorvixComponent() = default;
    virtual ~CorvixComponent();
    CorvixComponent(const CorvixComponent&) = delete;
    CorvixComponent& operator=(const CorvixComponent&) = delete;

    //! Called once a frame.
    virtual void Update() {}

    void RegisterObserver(CorvixObserver* observer) { m_Observer = observer; }
    CorvixObserver* GetObserver() const { return m_Observer; }
    //! The user id, or null.
    const char* GetUID() const { return m_HasUserId ? m_UserId.c_str() : nullptr; }
    //! A copy of the text; null forgets the id.
    void SetUID(const char* id);
    int GetGameID() const { return m_GameId; }

protected:
    void ReportNetworkError();
    void ReportTimeout(int functionId);
    void ReportSuccess(int functionId, const char* data, int length);
    void ReportFailure(int functionId, int code);

    CorvixObserver* m_Observer = nullptr;
    int m_GameId = 0;

private:
    std::string m_UserId;
    bool m_HasUserId = false;
};
