// A module's menus and accelerator tables by resource number, as its
// resource script gives them; frames load theirs with LoadFrame.
// Tests: tests/test_frame_window.cpp.
#pragma once

#include <platform/win/WinTypes.h>

#include <vector>

struct MenuItemTemplate {
    UINT id = 0; // 0 with no text: a separator
    const char16_t* text = nullptr;
    std::vector<MenuItemTemplate> popup; // a sub-menu when not empty
};

struct MenuTemplate {
    UINT id;
    std::vector<MenuItemTemplate> items;
};

// ACCEL.fVirt
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key; // a virtual key with FVIRTKEY
    WORD cmd;
};

struct AcceleratorTemplate {
    UINT id;
    std::vector<ACCEL> entries;
};

void RegisterMenuTemplate(const MenuTemplate* menu);
const MenuTemplate* FindMenuTemplate(UINT id);
void RegisterAcceleratorTemplate(const AcceleratorTemplate* table);
const AcceleratorTemplate* FindAcceleratorTemplate(UINT id);

// The command of the table that the key (virtual key, FSHIFT | FCONTROL |
// FALT bits) stands for; 0 when none.
WORD FindAccelerator(const AcceleratorTemplate* table, WORD virtualKey, BYTE modifiers);
