<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CMainFrame</name>
    <message>
        <source>关于 Marivane</source>
        <translation>About Marivane</translation>
    </message>
</context>
</TS>
