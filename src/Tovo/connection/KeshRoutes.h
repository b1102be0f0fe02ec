#pragma once

#include <QString>

#include <optional>

// Every route the notch calls on the Kesh server. An id the server handed
// back enters a path only as one segment of its own; an id that leaves
// nothing to send gives no path, so no request is made.
namespace KeshRoutes {

// sign-in
inline constexpr char authState[] = "/auth/state";
inline constexpr char authLogin[] = "/auth/login";
inline constexpr char authLogout[] = "/auth/logout";
inline constexpr char hello[] = "/api/_notch/hello";

// feed reads
inline constexpr char pulse[] = "/api/_notch/pulse";
inline constexpr char replies[] = "/api/_notch/replies";
inline constexpr char who[] = "/api/_notch/who";
inline constexpr char leads[] = "/api/_notch/leads";
inline constexpr char index[] = "/api/_notch/index";
inline constexpr char events[] = "/api/_notch/events";
inline constexpr char sites[] = "/api/_notch/sites";
inline constexpr char stock[] = "/api/_notch/stock";
inline constexpr char missions[] = "/api/_notch/missions";
inline constexpr char beats[] = "/api/_notch/beats";
inline constexpr char deploy[] = "/api/_notch/deploy";

// writes
inline constexpr char ask[] = "/api/_notch/ask";
inline constexpr char replyDraft[] = "/api/_notch/reply-draft";
inline constexpr char stepUp[] = "/api/_notch/stepup";
inline constexpr char proposeApply[] = "/api/_propose/apply";
inline constexpr char slipCandidates[] = "/api/_notch/slip/candidates";
inline constexpr char slipHold[] = "/api/_notch/slip/hold";
inline constexpr char file[] = "/api/_notch/file";
inline constexpr char contract[] = "/api/_notch/contract";

// liveness
inline constexpr char health[] = "/health";

// Timeouts in seconds.
inline constexpr double healthTimeout = 6;
inline constexpr double readTimeout = 8;   // every GET and the logout
inline constexpr double markTimeout = 15;  // login, done and lead marks, step-up code
inline constexpr double writeTimeout = 30; // proposal write, slips
inline constexpr double draftTimeout = 60; // reply drafts, a receipt upload
inline constexpr double askTimeout = 100;
inline constexpr double uploadTimeout = 120; // the shelf's uploads

// Whether answers on this path are read as the notch interface's: every /api/ route.
bool notchRoute(const QString& path);

// /api/_notch/replies/<id>/done and /link; nothing when the id keeps no safe character.
std::optional<QString> replyDone(const QString& id);
std::optional<QString> replyLink(const QString& id);
// /api/_notch/leads/<number>/link, /opened, /contacted
QString leadLink(qint64 number);
QString leadOpened(qint64 number);
QString leadContacted(qint64 number);
// /api/_notch/missions/<id>, the id percent-encoded as one segment; nothing for
// an empty id or a dot segment.
std::optional<QString> mission(const QString& id);
// /api/_notch/events, or with ?since=<cursor> once a cursor is known
QString eventsSince(std::optional<qint64> cursor);

} // namespace KeshRoutes
