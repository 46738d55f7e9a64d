#pragma once

#include <QString>
#include <QStringView>
#include <array>

// Constants of the realtime protocol: its version, the frame limit and the two sets of message
// types, with the checks the client makes on types and error codes.
namespace WsProto {

inline constexpr int version = 1;

// Longest JSON text of one frame, in UTF-16 code units, in either direction. A text of exactly
// this length passes.
inline constexpr qsizetype frameLimit = 16384;

// Deepest nesting of arrays and objects an incoming frame may have. The protocol itself needs
// four levels; anything deeper is dropped while it is being parsed.
inline constexpr int maxNestingDepth = 32;

// Types the service sends, in protocol order.
inline constexpr std::array<QStringView, 14> serverTypes{
    u"welcome", u"state", u"mvok", u"mvrej",  u"opp",   u"clk", u"end",
    u"mmf",     u"err",   u"ping", u"notice", u"stats", u"qcm", u"ver"};

// Types the client sends, in protocol order ("abt", "sub" and "uns" are never sent).
inline constexpr std::array<QStringView, 14> clientTypes{u"hello", u"mv",   u"rs",  u"dro", u"dra",
                                                         u"drd",   u"abt",  u"sub", u"uns", u"mm",
                                                         u"mmx",   u"pong", u"res", u"qc"};

bool isServerType(QStringView type);
bool isClientType(QStringView type);

// True when the type is in the server set or in the client set.
bool isKnownType(QStringView type);

// True for the error codes that end reconnecting: "auth_invalid", "auth_expired", "bad_version".
bool isAuthFailure(QStringView code);

} // namespace WsProto
