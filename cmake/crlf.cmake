# cmake -DIN=text -DOUT=copy -P crlf.cmake: copies a text file with CR LF
# line ends, which every Windows text viewer shows as lines.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
