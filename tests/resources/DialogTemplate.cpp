/*
 * Parses an extended dialog template from front to back into a DialogTemplate, one field at a time
 * in stored order. ReadDialogTemplate takes the header, the font fields if present, then as many
 * items as the header announces, while one Reader carries the offset through all of it. The first
 * read that would pass the end makes the whole parse return false, and what was filled up to then
 * stays in the caller's struct.
 */
#include "DialogTemplate.h"

#include "ResourceModule.h"

namespace
{

// A cursor over resource bytes that refuses to read past their end.
class Reader
{
public:
    Reader(const BYTE* data, DWORD size) : m_data(data), m_size(size) {}

    bool Word(WORD* value)
    {
        // Comparing the bytes left, not offset plus 2, avoids overflow near the top of a DWORD. It
        // needs the offset to stay within the size, which holds because parsing stops at the first
        // failure.
        if (m_size - m_offset < 2)
        {
            return false;
        }
        *value = ReadWord(m_data + m_offset);
        m_offset += 2;
        return true;
    }

    bool Dword(DWORD* value)
    {
        if (m_size - m_offset < 4)
        {
            return false;
        }
        *value = ReadDword(m_data + m_offset);
        m_offset += 4;
        return true;
    }

    bool Short(short* value)
    {
        WORD word;
        if (!Word(&word))
        {
            return false;
        }
        *value = static_cast<short>(word);
        return true;
    }

    bool Byte(BYTE* value)
    {
        if (m_size - m_offset < 1)
        {
            return false;
        }
        *value = m_data[m_offset++];
        return true;
    }

    bool String(std::wstring* text)
    {
        text->clear();
        for (;;)
        {
            WORD unit;
            if (!Word(&unit))
            {
                return false;
            }
            if (unit == 0)
            {
                return true;
            }
            text->push_back(static_cast<wchar_t>(unit));
        }
    }

    bool Field(NameOrOrdinal* field)
    {
        WORD first;
        if (!Word(&first))
        {
            return false;
        }
        if (first == 0x0000)
        {
            field->kind = NameOrOrdinal::Kind::None;
            return true;
        }
        if (first == 0xFFFF)
        {
            field->kind = NameOrOrdinal::Kind::Ordinal;
            return Word(&field->ordinal);
        }
        // The word just read is the text's first character, so step back and let String read it
        // again. An empty text never gets here: its lone NUL was already taken as None.
        m_offset -= 2;
        field->kind = NameOrOrdinal::Kind::Name;
        return String(&field->name);
    }

    // Rounds the offset up to a multiple of 4 counted from the template's start: 45 becomes 48, 48
    // stays. The result can lie past the end, so a false return must end the parse, as the &&
    // chain in ReadItem does.
    bool AlignToDword()
    {
        m_offset = (m_offset + 3) & ~3u;
        return m_offset <= m_size;
    }

    bool Skip(DWORD count)
    {
        if (m_size - m_offset < count)
        {
            return false;
        }
        m_offset += count;
        return true;
    }

    DWORD Offset() const { return m_offset; }

private:
    const BYTE* m_data; // not owned: the module's resource
    DWORD m_size;
    DWORD m_offset = 0;
};

bool ReadItem(Reader& in, DialogItem* item)
{
    return in.AlignToDword() && in.Dword(&item->helpId) && in.Dword(&item->exStyle) &&
           in.Dword(&item->style) && in.Short(&item->x) && in.Short(&item->y) &&
           in.Short(&item->cx) && in.Short(&item->cy) && in.Dword(&item->id) &&
           in.Field(&item->windowClass) && in.Field(&item->title) &&
           in.Word(&item->creationDataSize) && in.Skip(item->creationDataSize);
}

} // namespace

bool ReadDialogTemplate(const BYTE* data, DWORD size, DialogTemplate* dialog)
{
    if (!data)
    {
        return false;
    }
    Reader in(data, size);
    if (!in.Word(&dialog->version) || !in.Word(&dialog->signature) || dialog->version != 1 ||
        dialog->signature != 0xFFFF)
    {
        return false;
    }
    if (!in.Dword(&dialog->helpId) || !in.Dword(&dialog->exStyle) || !in.Dword(&dialog->style) ||
        !in.Word(&dialog->itemCount) || !in.Short(&dialog->x) || !in.Short(&dialog->y) ||
        !in.Short(&dialog->cx) || !in.Short(&dialog->cy) || !in.Field(&dialog->menu) ||
        !in.Field(&dialog->windowClass) || !in.String(&dialog->caption))
    {
        return false;
    }
    // The font fields are present only with DS_SETFONT (or DS_SHELLFONT, which holds it).
    dialog->hasFont = (dialog->style & DS_SETFONT) != 0;
    if (dialog->hasFont &&
        (!in.Word(&dialog->pointSize) || !in.Word(&dialog->weight) || !in.Byte(&dialog->italic) ||
         !in.Byte(&dialog->charSet) || !in.String(&dialog->typeface)))
    {
        return false;
    }
    dialog->items.resize(dialog->itemCount);
    for (DialogItem& item : dialog->items)
    {
        if (!ReadItem(in, &item))
        {
            return false;
        }
    }
    // No padding is added after the last item, so this can be compared with the resource's exact
    // size.
    dialog->bytesRead = in.Offset();
    return true;
}
