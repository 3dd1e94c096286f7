#pragma once

// A plain C interface over package trees: nodes with character-string names and values, the
// package compact text "(name=value children)" and an indented XML form for display.
//
// Texts returned by the writing functions belong to the module and stay valid until the next
// call of zx_package_compact, zx_package_xml_compact, zx_package_archive or zx_package_destroy.
// The module's buffers are shared: callers serialise their use.

extern "C" {

struct _zx_package_pack {
  char* name;
  int name_len;
  char* value;
  int value_len;
  _zx_package_pack** children;
  int child_count;
  int child_capacity;  // places in children; grows geometrically
};

_zx_package_pack* zx_package_new();
int zx_package_set_name(_zx_package_pack* node, const char* text);
const char* zx_package_get_name(const _zx_package_pack* node);
int zx_package_name_len(const _zx_package_pack* node);
int zx_package_set_value(_zx_package_pack* node, const char* text);
const char* zx_package_get_value(const _zx_package_pack* node);
int zx_package_value_len(const _zx_package_pack* node);
// Destroys the subtree and discards the module's output text.
int zx_package_destroy(_zx_package_pack* node);
int zx_package_list_len(const _zx_package_pack* node);
_zx_package_pack* zx_package_list_get(const _zx_package_pack* node, int index);
// The node takes ownership of child.
int zx_package_list_push(_zx_package_pack* node, _zx_package_pack* child);
const char* zx_package_compact(const _zx_package_pack* node);
const char* zx_package_xml_compact(const _zx_package_pack* node);
// New trees, owned by the caller; null for a null or empty text. Malformed text still gives the
// root with what was understood.
_zx_package_pack* zx_package_expand(const char* text);
_zx_package_pack* zx_package_xml_expand(const char* text);
_zx_package_pack* zx_package_recover(const char* path);
int zx_package_archive(const _zx_package_pack* node, const char* path);

}  // extern "C"

// The parsers on a buffer of n bytes (reading also stops at a NUL byte, as with a C text).
_zx_package_pack* zx_package_expand_bytes(const char* bytes, int n);
_zx_package_pack* zx_package_xml_expand_bytes(const char* bytes, int n);
