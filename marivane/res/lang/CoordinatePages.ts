<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>CoordinatePages</name>
    <message>
        <source>坐标系统设置</source>
        <translation>Coordinate System Settings</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>椭球参数</source>
        <translation>Ellipsoid</translation>
    </message>
    <message>
        <source>投影参数</source>
        <translation>Projection</translation>
    </message>
    <message>
        <source>椭球转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>平面转换</source>
        <translation>Plane</translation>
    </message>
    <message>
        <source>高程拟合</source>
        <translation>HeightFitting</translation>
    </message>
    <message>
        <source>坐标平移</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>源椭球</source>
        <translation>Source Ellipsoid</translation>
    </message>
    <message>
        <source>目标椭球</source>
        <translation>Target Ellipsoid</translation>
    </message>
    <message>
        <source>自定义椭球</source>
        <translation>User Defined</translation>
    </message>
    <message>
        <source>WGS-84</source>
        <translation>WGS-84</translation>
    </message>
    <message>
        <source>北京54</source>
        <translation>Beijing54</translation>
    </message>
    <message>
        <source>西安80</source>
        <translation>Xian80</translation>
    </message>
    <message>
        <source>国家2000</source>
        <translation>CN2000</translation>
    </message>
    <message>
        <source>PRS92</source>
        <translation>PRS92</translation>
    </message>
    <message>
        <source>a(米):</source>
        <translation>a (m):</translation>
    </message>
    <message>
        <source>1/f:</source>
        <translation>1/f:</translation>
    </message>
    <message>
        <source>投影方式</source>
        <translation>Projection:</translation>
    </message>
    <message>
        <source>UTM投影</source>
        <translation>UTM</translation>
    </message>
    <message>
        <source>高斯投影</source>
        <translation>Transverse Mercator</translation>
    </message>
    <message>
        <source>墨卡托投影</source>
        <translation>Mercator</translation>
    </message>
    <message>
        <source>中央子午线</source>
        <translation>Central meridian:</translation>
    </message>
    <message>
        <source>北常数(米)</source>
        <translation>False northing (m):</translation>
    </message>
    <message>
        <source>东常数(米)</source>
        <translation>False easting (m):</translation>
    </message>
    <message>
        <source>尺度比</source>
        <translation>Scale factor:</translation>
    </message>
    <message>
        <source>投影高(米)</source>
        <translation>Projection height (m):</translation>
    </message>
    <message>
        <source>基准纬度</source>
        <translation>Datum latitude:</translation>
    </message>
    <message>
        <source>椭球转换模型</source>
        <translation>Transformation model:</translation>
    </message>
    <message>
        <source>无</source>
        <translation>N/A</translation>
    </message>
    <message>
        <source>布尔沙七参数</source>
        <translation>Bursa 7 Parameters</translation>
    </message>
    <message>
        <source>X平移(米)</source>
        <translation>X shift (m):</translation>
    </message>
    <message>
        <source>Y平移(米)</source>
        <translation>Y shift (m):</translation>
    </message>
    <message>
        <source>Z平移(米)</source>
        <translation>Z shift (m):</translation>
    </message>
    <message>
        <source>X轴旋转(秒)</source>
        <translation>X rotation (s):</translation>
    </message>
    <message>
        <source>Y轴旋转(秒)</source>
        <translation>Y rotation (s):</translation>
    </message>
    <message>
        <source>Z轴旋转(秒)</source>
        <translation>Z rotation (s):</translation>
    </message>
    <message>
        <source>尺度比(ppm)</source>
        <translation>Scale (ppm):</translation>
    </message>
    <message>
        <source>平面转换模型</source>
        <translation>Plane model:</translation>
    </message>
    <message>
        <source>四参数</source>
        <translation>4 Parameters</translation>
    </message>
    <message>
        <source>北平移(米)</source>
        <translation>North shift (m):</translation>
    </message>
    <message>
        <source>东平移(米)</source>
        <translation>East shift (m):</translation>
    </message>
    <message>
        <source>旋转角</source>
        <translation>Rotation:</translation>
    </message>
    <message>
        <source>高程拟合模型</source>
        <translation>Fitting model:</translation>
    </message>
    <message>
        <source>固定差改正</source>
        <translation>Fixed difference correction</translation>
    </message>
    <message>
        <source>平面拟合</source>
        <translation>Plane fitting</translation>
    </message>
    <message>
        <source>曲面拟合</source>
        <translation>Surface fitting</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F</translation>
    </message>
    <message>
        <source>X0</source>
        <translation>X0</translation>
    </message>
    <message>
        <source>Y0</source>
        <translation>Y0</translation>
    </message>
    <message>
        <source>高程平移(米)</source>
        <translation>Height shift (m):</translation>
    </message>
</context>
</TS>
