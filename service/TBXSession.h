#pragma once

#include <QString>
#include <QUrl>

#include <functional>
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
    // Ends the member's presence on the device: the session's member and the
    // stored state in memory go (nothing is saved for them any more), and so
    // does every file of theirs: the stored state, the saved screens, the
    // offline copies and pictures, the e-books and calendar files (while
    // other accounts are kept on the device, only this member's rows of the
    // reply cache go, overwritten). Then the end handler runs (the shell
    // removes the push identity there). Replies to requests sent before are
    // dropped (see presence()).
    void end();
    // Log out of every account on the device: the active one as end() does,
    // then every kept one (TBXAccounts) and the whole reply cache.
    void endAll();

    // Several accounts (TBXAccounts): the active one is this session's; the
    // others are kept beside it. Each of these ends the presence (replies
    // for the member who was active are dropped) and leaves the e-books and
    // calendar files of that member behind no longer: they go.
    //
    // Makes the kept account `id` the active one; the active one, if any, is
    // kept in its place with its stored state and open screens. False when
    // the kept account does not read or the active one could not be kept;
    // then nothing changed.
    bool switchTo(const QString &id);
    // Keeps the active account and leaves none active (adding an account:
    // the sign-in flow runs, and switchTo brings the kept one back when it
    // is cancelled). False when it could not be kept.
    bool setAside();
    // Removes the member's files only; at a start without a stored session
    // whatever a previous run left (a crash, a kill) goes this way.
    static void removeMemberFiles();
    // The open screens of the active account.
    static QString screensPath();
    // What the layers above add to end(); one handler, set by the shell.
    static void setEndHandler(std::function<void()> handler);

    // Counts the ends of a presence. A writer fed by a reply takes it when
    // the request is sent and writes only while it is unchanged, so a reply
    // that arrives after log out (or after another member signed in) leaves
    // nothing behind.
    static quint64 presence();
    // Whether `presence` is still the current one and a member is signed in.
    static bool isPresent(quint64 presence);

    // The member's library-card barcode image for a view of width x height
    // points. The token is not sent.
    QUrl getBarcodeUrlForWidth(double width, double height) const;

    std::shared_ptr<TBXSchool> school() const { return m_school; }
    void setSchool(std::shared_ptr<TBXSchool> school) { m_school = std::move(school); }
    std::shared_ptr<TBXUser> user() const { return m_user; }
    void setUser(std::shared_ptr<TBXUser> user) { m_user = std::move(user); }

private:
    // The active account's own files: the stored state, the open screens,
    // the e-books and calendar files.
    static void removeActiveMemberFiles();

    std::shared_ptr<TBXSchool> m_school;
    std::shared_ptr<TBXUser> m_user;
};
