<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>DevicePages</name>
    <message>
        <source>设备选择</source>
        <translation>Device Selection</translation>
    </message>
    <message>
        <source>设备型号:</source>
        <translation>Device model:</translation>
    </message>
    <message>
        <source>双探头模式</source>
        <translation>Dual head mode</translation>
    </message>
    <message>
        <source>设备位置</source>
        <translation>Device Location</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device Settings</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
