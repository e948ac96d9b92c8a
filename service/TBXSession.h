#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class TBXSchool;
class TBXUser;

// The current pairing of a school and a signed-in member. There is one per
// process, held by the application context.
class TBXSession
{
public:
    TBXSession();
    ~TBXSession();

    // The application's session; created empty on first use. Never null.
    static std::shared_ptr<TBXSession> currentSession();

    // The absolute text of the school's server URL; empty without a school.
    QString url() const;

    // Writes school and user into the stored state (created when there is
    // none) and saves it.
    void store();
    // Removes the stored state file.
    void end();

    // The member's library-card barcode image for a view of width x height
    // points. The token is not sent.
    QUrl getBarcodeUrlForWidth(double width, double height) const;

    std::shared_ptr<TBXSchool> school() const { return m_school; }
    void setSchool(std::shared_ptr<TBXSchool> school) { m_school = std::move(school); }
    std::shared_ptr<TBXUser> user() const { return m_user; }
    void setUser(std::shared_ptr<TBXUser> user) { m_user = std::move(user); }

private:
    std::shared_ptr<TBXSchool> m_school;
    std::shared_ptr<TBXUser> m_user;
};
