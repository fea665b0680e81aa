#pragma once
// The clipboard's picture, read so that an owner which is slow or never answers holds the program for
// at most one of the system's waits for each question: what the clipboard holds, and the picture.
#include <QImage>

namespace Platform::ClipboardPicture {

// Whether the clipboard offers a picture. Its owner is asked for what it holds once; the answer (an
// unanswered question too) is kept until the clipboard changes.
bool Offered();

// The clipboard's picture, or a null image when it offers none or its owner does not give it. Asks for
// what the clipboard holds as Offered does, then asks for the picture in one form only. Throws
// OutOfMemoryException when the memory for the picture cannot be had.
QImage Read();

}  // namespace Platform::ClipboardPicture
