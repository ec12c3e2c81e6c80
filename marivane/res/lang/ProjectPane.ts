<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>marivane::ui::CProjectView</name>
    <message>
        <source>树文件操作</source>
        <translation>Tree File Operation</translation>
    </message>
    <message>
        <source>树文件夹操作</source>
        <translation>Tree Folder Operation</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Import Files</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>锁定</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>解锁定</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>清空数据</source>
        <translation>Clear Data</translation>
    </message>
</context>
</TS>
