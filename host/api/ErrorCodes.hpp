#pragma once

#include "host/api/Types.hpp"

// Result codes of host calls: 0 is success, every refusal is negative.
constexpr GSErrCode NoError = 0;

// Foundation layer (files, images, memory).
constexpr GSErrCode Error = -1;            // unspecified failure
constexpr GSErrCode ErrParam = -2;         // a bad argument
constexpr GSErrCode ErrMemoryFull = -3;    // no memory
constexpr GSErrCode ErrIO = -4;            // a file could not be opened, read or written
constexpr GSErrCode ErrFileNotFound = -5;  // no such file or folder
constexpr GSErrCode ErrNotAnImage = -6;    // the file's content is no image the host can read
constexpr GSErrCode ErrNotOpened = -7;     // the file is not open

// Add-on interface. The host publishes its codes as one block, 0x81060000 + n read as a signed 32-bit
// number; the values below that block are the published ones, so a log line prints what the host
// would make the add-on print. The codes after it are named by the reference pages of the calls
// that return them, but their values are not published in the part of the reference we can read:
// those keep numbers of our own, outside the published block so that no two codes ever meet.
constexpr GSErrCode APIERR_GENERAL = -2130313215;      // general failure
constexpr GSErrCode APIERR_MEMFULL = -2130313214;      // no memory
constexpr GSErrCode APIERR_CANCEL = -2130313213;       // the person cancelled a long operation
constexpr GSErrCode APIERR_BADID = -2130313115;        // an identifier that is invalid or wrong for the call
constexpr GSErrCode APIERR_BADINDEX = -2130313114;     // an index out of range (stories, attributes, menus)
constexpr GSErrCode APIERR_BADNAME = -2130313113;      // a name is missing, empty or used twice
constexpr GSErrCode APIERR_BADPARS = -2130313112;      // bad or missing parameters
constexpr GSErrCode APIERR_BADPOLY = -2130313111;      // a polygon that cannot be read
constexpr GSErrCode APIERR_BADDATABASE = -2130313110;  // the call is not possible on the current database
constexpr GSErrCode APIERR_BADWINDOW = -2130313109;    // the call is not possible in the current window
constexpr GSErrCode APIERR_BADKEYCODE = -2130313108;   // a key code that the listing database lacks
constexpr GSErrCode APIERR_BADPLATFORMSIGN = -2130313107;  // a platform sign that is not one of the host's
constexpr GSErrCode APIERR_BADPLANE = -2130313106;         // a plane equation that is not correct

// Named by the reference, value ours.
constexpr GSErrCode APIERR_INVALFLOOR = -2130000008;      // the element's story does not exist
constexpr GSErrCode APIERR_REFUSEDPAR = -2130000009;      // a parameter value the host refuses
constexpr GSErrCode APIERR_REFUSEDCMD = -2130000010;      // the call is refused in this state
constexpr GSErrCode APIERR_NEEDSUNDOSCOPE = -2130000011;  // a model change outside an undoable command
constexpr GSErrCode APIERR_DELETED = -2130000013;         // the element or attribute is not in the database
constexpr GSErrCode APIERR_MODULNOTINSTALLED = -2130000014;     // no add-on with that module identifier
constexpr GSErrCode APIERR_MODULCMDNOTSUPPORTED = -2130000015;  // the add-on offers no such command
constexpr GSErrCode APIERR_LOCKEDELEMENT = -2130000016;         // a locked element cannot be changed
constexpr GSErrCode APIERR_NOTSUPPORTED = -2130000018;          // the selector or tool code is unknown
constexpr GSErrCode APIERR_NOPLAN = -2130000019;                // no project, or no floor plan window
constexpr GSErrCode APIERR_NOTMINE = -2130000020;               // owned by another add-on or team member
constexpr GSErrCode APIERR_NOUSERDATA = -2130000021;            // the element has no user data of the caller
constexpr GSErrCode APIERR_UNDOEMPTY = -2130000022;             // the current action cannot be undone
constexpr GSErrCode APIERR_COMMANDFAILED = -2130000023;         // the command threw
constexpr GSErrCode APIERR_MODULCMDVERSNOTSUPPORTED =
    -2130000024;  // the add-on's command is of an older version

// The host has no code for these: a main-thread call from another thread, and a refusal injected by
// a test.
constexpr GSErrCode APIERR_NOTMAINTHREAD = -2130000012;
constexpr GSErrCode APIERR_FAULTINJECTED = -2130000099;
