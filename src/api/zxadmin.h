#pragma once

// Worker orders (shutdown, reboot, lock, queue), worker updates, and the administration of the
// supervisor: modes, commands, permissions, administrators and passwords.

#include "ZxAdminOrder.h"
#include "ZxAdminResult.h"
#include "ZxConfigHash.h"
#include "ZxHostname.h"
#include "ZxOrder.h"
#include "ZxResourceList.h"
#include "ZxString.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"

// Worker orders to the supervisor; the workers that took the order are appended to hosts.
bool zxworkershutdown(ZxOrder& order, ZxHostnameList& hosts);
bool zxworkerreboot(ZxOrder& order, ZxHostnameList& hosts);
bool zxworkerlock(ZxOrder& order, ZxHostnameList& hosts);
bool zxworkerqueue(ZxOrder& order, ZxHostnameList& hosts);
// Locks or frees one worker named by its hardware address, IPv4 address or name.
bool zxworkerlock(ZxString& lock, const ZxString& host);

// Updates sent to one worker. Resources and properties are changed by farm administrators only.
bool zxworkerupdateresources(ZxString& spec, const ZxString& host);
bool zxworkerupdateproperties(ZxString& spec, const ZxString& host);
bool zxupdateworkerresources(const ZxString& host, ZxString& spec);
bool zxupdateworkerproperties(const ZxString& host, ZxString& spec);
bool zxdeleteworkerresources(const ZxString& host, ZxStringList& names);
bool zxdeleteworkerproperties(const ZxString& host, ZxStringList& names);
bool zxworkerupdatevars(ZxStringHash& vars, const ZxString& host);

// Supervisor requests.
bool zxsendworkerconfig(ZxConfigHash& configs);
bool zxupdateresource(ZxResourceList& resources);
bool zxworkerdelete(ZxStringList& names);
bool zxworkerundelete(ZxStringList& names);
bool zxremovehost(ZxStringList& names);
bool zxsupervisorsetmode(const ZxString& modes);
bool zxsupervisorunsetmode(const ZxString& modes);
bool zxadmincommand(const ZxString& command);
bool zxadmincommand(ZxAdminOrder& order, ZxAdminResult& result);
bool zxcapturehosts();
bool zxconfigworkers();
bool zxresync();
bool zxreset();
bool zxbackup();

// Permissions: method "add" or "delete", value the permission bits.
bool zxadminuserperm(const ZxString& method, int value, ZxStringList& users);
bool zxadmingroupperm(const ZxString& method, int value, const ZxString& group,
                      ZxStringList& users);
bool zxuserpermissions(const ZxString& method, int value, ZxStringList& users);
bool zxgrouppermissions(const ZxString& method, int value, const ZxString& group,
                        ZxStringList& users);
bool zxisadmin(const ZxString& user);

// Passwords travel only encrypted with the password key setting (ZxRsaPublicKey::passwordkey).
ZxString zxencryptpassword(const ZxString& text);
bool zxupdatepassword(const ZxString& user, const ZxString& domain, const ZxString& password);
bool zxcheckpassword();
