/*
 * Keeps the logged-in user's id and passes the results of derived components on to one observer.
 * That observer is a borrowed pointer, so it must be replaced or reset to null before it is
 * destroyed.
 */
#include "online/service/CorvixComponent.h"

#include "online/net/SecretText.h"

CorvixComponent::~CorvixComponent()
{
    wipeText(m_UserId);
}

void CorvixComponent::SetUID(const char* id)
{
    // The separate flag lets GetUID tell no id (null) from an empty one.
    assignSecret(m_UserId, m_HasUserId, id);
}

void CorvixComponent::ReportNetworkError()
{
    if (m_Observer)
        m_Observer->OnNetworkError();
}

void CorvixComponent::ReportTimeout(int functionId)
{
    if (m_Observer)
        m_Observer->OnRequestTimeout(functionId);
}

void CorvixComponent::ReportSuccess(int functionId, const char* data, int length)
{
    if (m_Observer)
        m_Observer->OnRequestSuccess(functionId, data, length);
}

void CorvixComponent::ReportFailure(int functionId, int code)
{
    if (m_Observer)
        m_Observer->OnRequestFailure(functionId, code);
}
