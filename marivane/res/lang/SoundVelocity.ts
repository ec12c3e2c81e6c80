<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>SoundVelocity</name>
    <message>
        <source>声速设置</source>
        <translation>Sound Velocity Settings</translation>
    </message>
    <message>
        <source>声速剖面文件</source>
        <translation>SVP File</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>平均声速</source>
        <translation>Average Velocity</translation>
    </message>
    <message>
        <source>米/秒</source>
        <translation>m/s</translation>
    </message>
    <message>
        <source>声纳声速</source>
        <translation>Sonar Velocity</translation>
    </message>
    <message>
        <source>声速(米/秒)</source>
        <translation>Velocity (m/s)</translation>
    </message>
    <message>
        <source>深度(米)</source>
        <translation>Depth (m)</translation>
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
