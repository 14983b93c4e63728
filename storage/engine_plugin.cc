// What the server sees of the engine before a table is opened: the plugin declaration, the
// engine descriptor's callbacks, and the plugin's system and status variables.
#include "storage/server_headers.h"

#include "storage/engine_settings.h"
#include "storage/ha_vandrel.h"
#include "storage/search/transfer_setup.h"
#include "storage/vandrel_share.h"
#include "wrapper/platform/platform_handler.h"

namespace {

// The sample variables enum_var, ulong_var, double_var and double_thdvar and the status
// variable example_func_example are MariaDB's example engine's, declared as it declares them.
ulong enum_var = 0;
ulong ulong_var = 0;
double double_var = 0;
char* mail_server = nullptr;

const char* enum_var_names[] = {"e1", "e2", nullptr};
// The count of 2 leaves out the terminating null; the variable stores the index of the chosen
// name, so the default 0 means e1.
TYPELIB enum_var_typelib = {2, "enum_var_typelib", enum_var_names, nullptr};

MYSQL_SYSVAR_ENUM(enum_var, enum_var, PLUGIN_VAR_RQCMDARG, "Sample ENUM system variable.", nullptr,
                  nullptr, 0, &enum_var_typelib);
MYSQL_SYSVAR_ULONG(ulong_var, ulong_var, PLUGIN_VAR_RQCMDARG, "0..1000", nullptr, nullptr, 8, 0,
                   1000, 0);
MYSQL_SYSVAR_DOUBLE(double_var, double_var, PLUGIN_VAR_RQCMDARG, "0.500000..1000.500000", nullptr,
                    nullptr, 8.5, 0.5, 1000.5, 0);
MYSQL_THDVAR_DOUBLE(double_thdvar, PLUGIN_VAR_RQCMDARG, "0.500000..1000.500000", nullptr, nullptr,
                    8.5, 0.5, 1000.5, 0);
MYSQL_SYSVAR_STR(
    mail_server, mail_server, PLUGIN_VAR_RQCMDARG | PLUGIN_VAR_READONLY,
    "Host name of the IMAP server (IMAPS, port 993) whose INBOX the Email table shows.", nullptr,
    nullptr, "localhost");

st_mysql_sys_var* engine_system_variables[] = {
    MYSQL_SYSVAR(enum_var),      MYSQL_SYSVAR(ulong_var),   MYSQL_SYSVAR(double_var),
    MYSQL_SYSVAR(double_thdvar), MYSQL_SYSVAR(mail_server), nullptr,
};

int show_status_function(THD*, st_mysql_show_var* var, void* buf, system_status_var*, enum_var_type)
{
    var->type = SHOW_CHAR;
    var->value = static_cast<char*>(buf);
    my_snprintf(static_cast<char*>(buf), SHOW_VAR_FUNC_BUFF_SIZE,
                "enum_var is %lu, ulong_var is %lu, double_var is %f, %.6b", enum_var, ulong_var,
                double_var, "really");
    return 0;
}

st_mysql_show_var engine_status_variables[] = {
    {"example_func_example", reinterpret_cast<char*>(&show_status_function), SHOW_FUNC},
    {nullptr, nullptr, SHOW_UNDEF},
};

#ifdef HAVE_PSI_INTERFACE
PSI_mutex_info share_mutexes[] = {
    {&example_share_mutex_key, "Example_share::mutex", 0},
};
#endif

// The instrumentation category "example" keeps the example engine's name.
void register_psi_keys()
{
#ifdef HAVE_PSI_INTERFACE
    // PSI_server is null without a performance schema; the key then stays zero and the mutex works
    // uninstrumented.
    if (PSI_server != nullptr)
        PSI_server->register_mutex("example", share_mutexes, array_elements(share_mutexes));
#endif
}

handler* engine_create_handler(handlerton* hton, TABLE_SHARE* table, MEM_ROOT* mem_root)
{
    // The handler lives in the given memory root, so its storage is released with that root and
    // must not be freed by delete.
    return new (mem_root) ha_example(hton, table);
}

int engine_plugin_init(void* descriptor)
{
    register_psi_keys();
    // The mail libraries' process-wide set-up, done here before any scan thread can race
    // another to it.
    vmime::wrapper::PreparePlatformHandler();
    if (!prepare_imap_transfers())
        return 1;
    auto* hton = static_cast<handlerton*>(descriptor);
    hton->create = engine_create_handler;
    hton->flags = HTON_CAN_RECREATE;
    return 0;
}

st_mysql_storage_engine engine_information = {MYSQL_HANDLERTON_INTERFACE_VERSION};

} // namespace

const char* mail_server_name()
{
    // The pointer can be handed out without a lock because the variable is read-only once the
    // server runs.
    return mail_server;
}

// The declaration is how the server recognises the library, so it must stay visible.
#pragma GCC visibility push(default)
maria_declare_plugin(vandrel){
    // The entries are positional. The null after the init function means there is nothing to undo
    // at unload, and 0x0001 is version 0.1 in hexadecimal, matching the string further down.
    MYSQL_STORAGE_ENGINE_PLUGIN,
    &engine_information,
    "Vandrel",
    "The Vandrel developers",
    "Vandrel",
    PLUGIN_LICENSE_GPL,
    engine_plugin_init,
    nullptr,
    0x0001,
    engine_status_variables,
    engine_system_variables,
    "0.1",
    MariaDB_PLUGIN_MATURITY_GAMMA,
} maria_declare_plugin_end;
#pragma GCC visibility pop
